// Groups the registry changes of several steps (a printer's keys, its values and what the
// plug-in's event writes) into one transaction, so a crash in between leaves all of them or none;
// and the reads of a whole job into one read transaction.
#pragma once

#include <memory>

#include "host/system/registry_store.h"

namespace host {

class RegistryBatch {
  public:
    RegistryBatch();
    ~RegistryBatch();  // abandons the changes unless they were committed
    RegistryBatch(const RegistryBatch&) = delete;
    RegistryBatch& operator=(const RegistryBatch&) = delete;

    bool Begun() const { return open_; }
    // Whether the changes were kept.
    bool Commit();

  private:
    std::shared_ptr<RegistryStore> store_;
    bool open_ = false;
};

// The machine's registry read as one state while it lives (see RegistryStore::BeginReading).
class RegistryReading {
  public:
    RegistryReading();
    ~RegistryReading();
    RegistryReading(const RegistryReading&) = delete;
    RegistryReading& operator=(const RegistryReading&) = delete;

  private:
    std::shared_ptr<RegistryStore> store_;
};

}  // namespace host
