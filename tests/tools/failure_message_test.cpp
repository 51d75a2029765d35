// Each way a new user gets qvhost print, printer add or driver add wrong: one line that names
// what is wrong and what to give instead, the command's exit status, and nothing printed.
#include <gtest/gtest.h>

#include "tests/tools/qvhost_fixture.h"

namespace {

using testing_support::Outcome;

class FailureMessage : public testing_support::Qvhost {
  protected:
    void SetUp() override {
        Qvhost::SetUp();
        InstallSamplePrinter();
        std::filesystem::create_directories(root_ / "machine" / "c" / "spool");
    }
};

TEST_F(FailureMessage, NamesWhatIsWrongAndWhatToGive) {
    const std::string folder = root_.string();
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        std::vector<std::string> says;
    };
    const Case cases[] = {
        {"file destination without a file",
         {"print", "QV Office", "--set", "OutputDestination=1"},
         1,
         {"OutputDestination=1", "OutputFileName is empty", "--set OutputFileName=PATH"}},
        {"file destination in a missing folder",
         {"print", "QV Office", "--set", "OutputDestination=2", "--set",
          "OutputFileName=C:\\out\\job.eps"},
         1,
         {"C:\\out\\job.eps", "its folder C:\\out does not exist", "--set OutputFileName=PATH"}},
        {"file destination that is a folder",
         {"print", "QV Office", "--set", "OutputDestination=1", "--set",
          "OutputFileName=" + folder},
         1,
         {"it is a folder"}},
        {"output file in a missing folder",
         {"print", "QV Office", "-o", folder + "/none/job.prn"},
         1,
         {"(error 3)", "its folder " + folder + "/none does not exist"}},
        {"unknown printer",
         {"print", "Lab"},
         1,
         {"no printer named 'Lab'", "the printer is \"QV Office\""}},
        {"unknown feature",
         {"print", "QV Office", "--option", "Staple=On"},
         1,
         {"no feature Staple", "Duplex,"}},
        {"unknown choice",
         {"print", "QV Office", "--option", "Duplex=Long"},
         1,
         {"None, DuplexNoTumble"}},
        {"unknown field",
         {"print", "QV Office", "--set", "Pin=1"},
         2,
         {"no field 'Pin'", "qvhost settings"}},
        {"unknown driver",
         {"printer", "add", "Lab", "--driver", "QV9000Z"},
         1,
         {"unknown driver \"QV9000Z\"", "the installed driver is \"Quorvel QV9000Z PS\""}},
        {"taken name",
         {"printer", "add", "QV Office", "--driver", "Quorvel QV9000Z PS"},
         1,
         {"already exists", "qvhost printer remove"}},
        {"relative port",
         {"printer", "add", "Lab", "--driver", "Quorvel QV9000Z PS", "--port", "lab.prn"},
         1,
         {"invalid port \"lab.prn\"", "full file path"}},
        {"missing PPD",
         {"driver", "add", "D", "--ppd", folder + "/none.ppd"},
         1,
         {"none.ppd: no such file"}},
        {"PPD that is a folder",
         {"driver", "add", "D", "--ppd", folder},
         1,
         {"not a regular file"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const Outcome run = Qv(test.arguments);
        EXPECT_EQ(test.status, run.status);
        EXPECT_EQ("", run.out);
        EXPECT_EQ(0u, run.err.rfind("qvhost: ", 0)) << run.err;
        EXPECT_EQ(run.err.size() - 1, run.err.find('\n')) << "one line: " << run.err;
        for (const std::string& words : test.says) {
            EXPECT_NE(std::string::npos, run.err.find(words)) << words << " in " << run.err;
        }
    }
    // The spooler opens the port when the job starts; nothing reached it.
    EXPECT_EQ("", testing_support::FileText(root_ / "machine" / "c" / "spool" / "office.prn"));
}

TEST_F(FailureMessage, EmptyMachineSaysToAddAPrinterOrDriverFirst) {
    const std::filesystem::path other = root_ / "other";
    const auto run = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--root", other.string()});
        return Qv(arguments);
    };
    EXPECT_NE(std::string::npos,
              run({"print", "Lab"}).err.find("no printer yet: add one with qvhost printer add"));
    EXPECT_NE(std::string::npos,
              run({"printer", "add", "Lab", "--driver", "D"})
                  .err.find("no driver is installed yet: install one with qvhost driver add"));
}

}  // namespace
