// A person at a live view of the windows (the browser of qvhost serve): pointer presses, moves
// and releases at pixels of the picture, and keys, reaching the controls through the window
// system's own hit-testing, with the notifications their dialog receives.
#include <gtest/gtest.h>

#include "host/windows/control_classes.h"
#include "host/windows/control_painter.h"
#include "host/windows/list_box.h"
#include "host/windows/live_view.h"
#include "host/windows/window_manager.h"
#include "tests/host/windows/window_test_support.h"

namespace host::test {
namespace {

using namespace platform;

class LiveViewTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        dialog_ = OpenEveryControl();
        Notes().clear();
    }
    LRESULT SendTo(int32_t id, uint32_t message, WPARAM wparam = 0, LPARAM lparam = 0) {
        return SendDlgItemMessageW(dialog_, id, message, wparam, lparam);
    }
    // A pixel of the picture: (x, y) of the control's window.
    POINT At(int32_t id, int32_t x, int32_t y) {
        WindowManager& manager = WindowManager::Instance();
        const RECT control = manager.ScreenRect(*manager.Find(Item(dialog_, id)));
        const RECT picture = manager.ScreenRect(*manager.Find(dialog_));
        return POINT{control.left - picture.left + x, control.top - picture.top + y};
    }
    void Press(POINT at) { view_.Pointer(PointerKind::Press, at.x, at.y); }
    void Move(POINT at) { view_.Pointer(PointerKind::Move, at.x, at.y); }
    void Release(POINT at) { view_.Pointer(PointerKind::Release, at.x, at.y); }
    void ClickAt(POINT at) {
        Press(at);
        Release(at);
    }
    Window* Front() { return WindowManager::Instance().FrontMost(); }
    bool ListDropped() { return Front()->SameClass(DroppedListClassName); }

    HWND dialog_ = nullptr;
    LiveView view_;
};

TEST_F(LiveViewTest, ComboListDropsAsAPopUpAndPicksTheClickedRow) {
    for (const char16_t* item : {u"甲", u"乙", u"丙"}) {
        SendTo(IDC_COMBO_EDIT, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }
    WindowManager& manager = WindowManager::Instance();
    const int32_t width = manager.Find(Item(dialog_, IDC_COMBO_EDIT))->Width();
    ClickAt(At(IDC_COMBO_EDIT, width - 5, 5));  // the arrow button
    ASSERT_TRUE(ListDropped());
    EXPECT_EQ(SendTo(IDC_COMBO_EDIT, CB_GETDROPPEDSTATE), TRUE);
    const int32_t row = ComboList(*manager.Find(Item(dialog_, IDC_COMBO_EDIT)))->ItemHeight;
    const RECT list = manager.ScreenRect(*Front());
    const RECT picture = manager.ScreenRect(*manager.Find(dialog_));
    const POINT second{list.left - picture.left + 10, list.top - picture.top + 1 + row * 3 / 2};
    Press(second);
    EXPECT_TRUE(ListDropped()) << "the press highlights; the release picks";
    Release(second);
    EXPECT_FALSE(ListDropped());
    EXPECT_EQ(SendTo(IDC_COMBO_EDIT, CB_GETCURSEL), 1);
    EXPECT_EQ(TextOf(Item(dialog_, IDC_COMBO_EDIT)), u"乙") << "the edit part shows the pick";
    const std::vector<Note> picked = {
        Command(IDC_COMBO_EDIT, CBN_SETFOCUS), Command(IDC_COMBO_EDIT, CBN_DROPDOWN),
        Command(IDC_COMBO_EDIT, CBN_SELENDOK), Command(IDC_COMBO_EDIT, CBN_CLOSEUP),
        Command(IDC_COMBO_EDIT, CBN_SELCHANGE)};
    EXPECT_EQ(NotesOf(IDC_COMBO_EDIT), picked);

    // Keys move in the open list and Enter picks; a press elsewhere cancels and goes no further.
    ClickAt(At(IDC_COMBO_EDIT, width - 5, 5));
    view_.Key(VK_DOWN, false);
    view_.Key(VK_RETURN, false);
    EXPECT_EQ(SendTo(IDC_COMBO_EDIT, CB_GETCURSEL), 2);
    ClickAt(At(IDC_COMBO_EDIT, width - 5, 5));
    Notes().clear();
    ClickAt(At(IDC_CHECK, 5, 5));
    EXPECT_FALSE(ListDropped());
    EXPECT_EQ(SendTo(IDC_COMBO_EDIT, CB_GETCURSEL), 2);
    EXPECT_EQ(IsDlgButtonChecked(dialog_, IDC_CHECK), BST_UNCHECKED)
        << "the press closed the list only";
    const std::vector<Note> cancelled = {Command(IDC_COMBO_EDIT, CBN_SELENDCANCEL),
                                         Command(IDC_COMBO_EDIT, CBN_CLOSEUP)};
    EXPECT_EQ(NotesOf(IDC_COMBO_EDIT), cancelled);
}

TEST_F(LiveViewTest, ScriptActionsCloseAnOpenListFirst) {
    SendTo(IDC_COMBO_LIST, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"甲"));
    Run({Click(IDC_COMBO_LIST)});
    ASSERT_TRUE(ListDropped());
    Run({Click(IDC_CHECK), Expect(IDC_CHECK, ExpectKind::Checked)});
    EXPECT_FALSE(ListDropped());
}

TEST_F(LiveViewTest, SliderThumbIsDraggedAndAPressBesideItPages) {
    SendTo(IDC_SLIDER, TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
    SendTo(IDC_SLIDER, TBM_SETPAGESIZE, 0, 3);
    SendTo(IDC_SLIDER, TBM_SETPOS, TRUE, 5);
    Window* slider = WindowManager::Instance().Find(Item(dialog_, IDC_SLIDER));
    const int32_t middle = slider->Height() / 2;
    const int32_t thumb = TrackbarPixel(slider->Width(), 0, 10, 5);
    Press(At(IDC_SLIDER, thumb + 2, middle));
    Move(At(IDC_SLIDER, TrackbarPixel(slider->Width(), 0, 10, 8) + 2, middle + 30));
    Move(At(IDC_SLIDER, slider->Width() + 50, middle));  // held: beyond the end is the end
    Release(At(IDC_SLIDER, slider->Width() + 50, middle));
    EXPECT_EQ(SendTo(IDC_SLIDER, TBM_GETPOS), 10);
    std::vector<Note> expected = {Scroll(WM_HSCROLL, IDC_SLIDER, TB_THUMBTRACK, 8),
                                  Scroll(WM_HSCROLL, IDC_SLIDER, TB_THUMBTRACK, 10),
                                  Scroll(WM_HSCROLL, IDC_SLIDER, TB_THUMBPOSITION, 10),
                                  Scroll(WM_HSCROLL, IDC_SLIDER, TB_ENDTRACK, 0),
                                  Notify(IDC_SLIDER, NM_RELEASEDCAPTURE)};
    EXPECT_EQ(NotesOf(IDC_SLIDER), expected);

    Notes().clear();
    ClickAt(At(IDC_SLIDER, 9, middle));
    EXPECT_EQ(SendTo(IDC_SLIDER, TBM_GETPOS), 7);
    expected = {Scroll(WM_HSCROLL, IDC_SLIDER, TB_PAGEUP, 0),
                Scroll(WM_HSCROLL, IDC_SLIDER, TB_ENDTRACK, 0),
                Notify(IDC_SLIDER, NM_RELEASEDCAPTURE)};
    EXPECT_EQ(NotesOf(IDC_SLIDER), expected);
}

TEST_F(LiveViewTest, ListScrollBarScrollsWithoutSelecting) {
    for (int i = 0; i < 12; ++i) {
        SendTo(IDC_LIST_SORTED, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"项"));
    }
    Window* list = WindowManager::Instance().Find(Item(dialog_, IDC_LIST_SORTED));
    const int32_t barX = list->Width() - 1 - ScrollBarWidth / 2;
    ClickAt(At(IDC_LIST_SORTED, barX, list->Height() - 4));  // the down arrow
    EXPECT_EQ(SendTo(IDC_LIST_SORTED, LB_GETTOPINDEX), 1);
    ClickAt(At(IDC_LIST_SORTED, barX, list->Height() - ScrollArrowHeight - 3));  // below the thumb
    EXPECT_GT(SendTo(IDC_LIST_SORTED, LB_GETTOPINDEX), 1);
    EXPECT_EQ(SendTo(IDC_LIST_SORTED, LB_GETCURSEL), LB_ERR);
    EXPECT_EQ(std::count(Notes().begin(), Notes().end(), Command(IDC_LIST_SORTED, LBN_SELCHANGE)),
              0);
}

TEST_F(LiveViewTest, CloseBoxCancels) {
    const RECT box = CloseBoxRect(*WindowManager::Instance().Find(dialog_));
    view_.Pointer(PointerKind::Press, (box.left + box.right) / 2, (box.top + box.bottom) / 2);
    const std::vector<Note> cancel = {Command(IDCANCEL, BN_CLICKED)};
    EXPECT_EQ(NotesOf(IDCANCEL), cancel);
}

}  // namespace
}  // namespace host::test
