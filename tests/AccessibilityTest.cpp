/*
 * Checks what assistive technology is told about windows run on the headless backend, mostly the
 * demo form with its colour picker. There are two stages: a describe call turns the live controls
 * into a tree of nodes, and a snapshot compares each new tree with the last one and returns the
 * differences. A test of changes therefore gives the snapshot a first tree as its baseline, acts
 * on the controls, and updates again. The fixture's tests share the demo's globals Form1, Picker
 * and SelectedColor, which SetUp prepares anew for each.
 */
#include "demo/Unit1.h"
#include <vorn/toolkit/access/AccessibleSnapshot.h>
#include <vorn/toolkit/atspi/AccessibleTree.h>
#include <vorn/toolkit/backend/headless/HeadlessBackend.h>
#include <vorn/toolkit/controls/Edit.h>
#include <vorn/toolkit/controls/Label.h>
#include <vorn/toolkit/window/Application.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace vorn;

namespace {

// One sign is enough: a toggle button that takes no focus still needs a name if it offers an
// action.
bool Interactive(const TAccessibleNode& node)
{
    return node.Has(TAccessibleState::Focusable) || !node.Actions.empty() || node.HasText();
}

// "role 'name'" of every interactive node without a name.
std::vector<std::string> Unnamed(const TAccessibleNode& node)
{
    std::vector<std::string> found;
    // With no name to print, the role and the top-left corner on screen have to identify the
    // control.
    if (Interactive(node) && node.Name.empty())
        found.push_back(std::string(AccessibleRoleName(node.Role)) + " of "
            + std::to_string(node.Extents.Left) + "," + std::to_string(node.Extents.Top));
    // The walk also goes below nodes that are named or not interactive. A parent is listed before
    // its children, and the tests compare the whole vector, so this order counts.
    for (const TAccessibleNode& child : node.Children) {
        auto more = Unnamed(child);
        found.insert(found.end(), more.begin(), more.end());
    }
    return found;
}

// Returns a pointer into the given tree, or null when no node has both the role and the name. On a
// temporary Tree() the pointer is good only within the same full expression.
const TAccessibleNode* Find(const TAccessibleNode& tree, TAccessibleRole role, const std::string& name)
{
    return tree.Find([&](const TAccessibleNode& n) { return n.Role == role && n.Name == name; });
}

// Passes on the action's own answer, so false can mean that the control refused. A missing action
// returns false too but also fails the test, so a check for refusal cannot pass merely because the
// action is absent.
bool Invoke(const TAccessibleNode& node, const std::string& action)
{
    for (const TAccessibleAction& a : node.Actions)
        if (a.Name == action)
            return a.Invoke();
    ADD_FAILURE() << "no action " << action << " on " << node.Name;
    return false;
}

struct AccessibilityTest : ::testing::Test {
    void SetUp() override
    {
        // The colour is a global that outlives each test, so it is put back before the form is
        // built. The "color" image is expected to describe this value as red 128, green 128, blue
        // 128.
        SelectedColor = 0x808080;
        app->CreateForm(&Form1);
        Form1->Show();
        app->ProcessMessages();
    }
    // Each call describes the form anew, so a test calls it again after changing a control.
    TAccessibleNode Tree() const { return DescribeWindowTree(*Form1); }
    // The reference points into `tree` and lives no longer than it. An index past the last cell
    // makes at() throw.
    const TAccessibleNode& Cell(const TAccessibleNode& tree, int index) const
    {
        const TAccessibleNode* picker = Find(tree, TAccessibleRole::Table, "color picker");
        EXPECT_NE(picker, nullptr);
        return picker->Children.at(static_cast<size_t>(index));
    }

    THeadlessBackend backend;
    // Declared after the backend, so it is destroyed while the backend still exists.
    std::unique_ptr<TApplication> app = std::make_unique<TApplication>(backend);
};

TEST_F(AccessibilityTest, EveryInteractiveControlOfTheWindowHasAName)
{
    EXPECT_EQ(Unnamed(Tree()), std::vector<std::string> {});
}

TEST_F(AccessibilityTest, AnEditNoLabelNamesIsReported)
{
    // No label is tied to this edit and it has no AccessibleName, so it is the one node reported,
    // at 290 + 5 and 149 + 600. Setting AccessibleName alone clears the report.
    auto* edit = new TEdit(Form1);
    edit->SetParent(Form1);
    edit->SetBounds(5, 600, 50, 20);
    EXPECT_EQ(
        Unnamed(Tree()), std::vector<std::string> { "entry of 295,749" }); // on screen: window at 290,149
    edit->AccessibleName = "notes";
    EXPECT_EQ(Unnamed(Tree()), std::vector<std::string> {});
}

TEST_F(AccessibilityTest, ALabelForgetsTheControlItNamedOnceThatIsFreed)
{
    auto* label = new TLabel(Form1);
    auto* edit = new TEdit(Form1);
    // The form owns both controls and the label merely refers to the edit, so freeing the edit has
    // to clear the label's reference.
    label->SetFocusControl(edit);
    EXPECT_EQ(label->FocusControl(), edit);
    TComponent::Free(edit);
    EXPECT_EQ(label->FocusControl(), nullptr) << "a control made later at the same address is not named";
}

TEST_F(AccessibilityTest, RolesNamesAndStatesAUserHears)
{
    using R = TAccessibleRole;
    using S = TAccessibleState;
    // Kept in a local because the node pointers and the cell reference used below point into it.
    const TAccessibleNode tree = Tree();
    EXPECT_EQ(tree.Role, R::Window);
    EXPECT_EQ(tree.Name, "vornColorPicker");
    EXPECT_EQ(tree.Extents, TRect::FromSize(290, 149, 700, 725));
    struct Case {
        R Role;
        const char* Name;
        std::vector<S> Has;
        std::vector<S> Lacks;
    };
    // "border-width" names both a label and an entry, so a lookup needs the role as well. An empty
    // list means that nothing is checked on that side.
    const Case cases[] = {
        { R::Label, "border-width", { S::Showing }, { S::Focusable } },
        { R::Entry, "border-width", { S::Editable, S::Focusable, S::SingleLine }, { S::Focused } },
        { R::Entry, "color-square-size", { S::Editable }, {} },
        { R::CheckBox, "visible", { S::Checkable, S::Checked, S::Focusable }, {} },
        { R::CheckBox, "own palette", { S::Checkable }, { S::Checked } },
        { R::PushButton, "invalidate", { S::Focusable, S::Focused, S::Enabled }, {} },
        { R::ToggleButton, "horizontal", { S::Pressed }, { S::Focusable } },
        { R::ToggleButton, "64 color", {}, { S::Pressed } },
        { R::ToggleButton, "512 color", { S::Pressed }, {} },
        { R::Image, "color", { S::Showing }, {} },
        { R::Table, "color picker", { S::Showing, S::Enabled }, { S::Focusable } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(AccessibleRoleName(c.Role)) + " " + c.Name);
        const TAccessibleNode* node = Find(tree, c.Role, c.Name);
        // Stops the test on a missing node, which the loops below would dereference.
        ASSERT_NE(node, nullptr);
        for (const S s : c.Has)
            EXPECT_TRUE(node->Has(s)) << AccessibleStateName(s);
        for (const S s : c.Lacks)
            EXPECT_FALSE(node->Has(s)) << AccessibleStateName(s);
    }
    EXPECT_EQ(Find(tree, R::Entry, "border-light")->TextNow(), "$ffffff");
    EXPECT_EQ(Find(tree, R::Image, "color")->Description, "red 128, green 128, blue 128, #808080");
    // The cell right of the picker's top-left one: its colour and its square on screen.
    const TAccessibleNode& cell = Cell(tree, 1);
    EXPECT_EQ(cell.Name, "red 80, green 0, blue 0, #500000");
    // Comes to left 314 and top 163, the first terms being the window's origin on screen.
    EXPECT_EQ(cell.Extents, TRect::FromSize(290 + 10 + 14, 149 + 10 + 4, 11, 11));
}

TEST_F(AccessibilityTest, CellsRunRowAfterRowInBothOrientations)
{
    Picker->Setcolordepth(TcolorDepth::cb64);
    for (const auto direction : { Tcolorboxdir::cbHor, Tcolorboxdir::cbVert }) {
        Picker->Setdirection(direction);
        const TAccessibleNode tree = Tree();
        const TAccessibleNode* table = Find(tree, TAccessibleRole::Table, "color picker");
        ASSERT_EQ(table->Children.size(), 64u);
        EXPECT_EQ(table->Rows * table->Columns, 64);
        // A cell whose index is a multiple of Columns starts a new row: its top must grow, and its
        // left is not checked because it jumps back. Any other cell keeps the top of the one
        // before it and lies further right.
        for (size_t i = 1; i < table->Children.size(); ++i) {
            const TRect a = table->Children[i - 1].Extents, b = table->Children[i].Extents;
            const bool sameRow = i % static_cast<size_t>(table->Columns) != 0;
            EXPECT_TRUE(sameRow ? (b.Top == a.Top && b.Left > a.Left) : b.Top > a.Top) << i;
        }
    }
}

TEST_F(AccessibilityTest, SelectIsALeftReleaseOnTheCell)
{
    // Red counts in ones, green in eights and blue in sixty-fours: 1 + 16 + 448 = 465.
    const int index = 1 + 2 * 8 + 7 * 64; // red 80, green 128, blue 255
    ASSERT_TRUE(Invoke(Cell(Tree(), index), "select"));
    // SelectedColor holds red in the low byte and blue in the high one, so red 0x50, green 0x80,
    // blue 0xFF gives 0xFF8050, while the description writes the same colour as #5080FF.
    EXPECT_EQ(SelectedColor, 0xFF8050);
    EXPECT_EQ(Form1->PaintBox1->AccessibleDescription, "red 80, green 128, blue 255, #5080FF");
    // Cleared so that the check at the end can pass only if the click itself chose the colour.
    SelectedColor = 0;
    // Extents are on screen but the click takes window coordinates, so the window's origin is
    // taken off. Adding 5 then lands in the middle of an 11-pixel cell.
    const TRect r = Cell(Tree(), index).Extents.Offset(-290, -149);
    backend.Click(Form1->WindowId(), TMouseButton::mbLeft, r.Left + 5, r.Top + 5);
    app->ProcessMessages();
    EXPECT_EQ(SelectedColor, 0xFF8050);
}

TEST_F(AccessibilityTest, SelectIsRefusedWhileThePickerIsDisabledOrHidden)
{
    // Both boxes start checked, so the first click on each switches the picker off and the second
    // brings it back. The cells stay in the tree meanwhile, so there is still one to ask and be
    // refused by.
    for (TCheckBox* box : { Form1->CheckBox2, Form1->CheckBox1 }) {
        SCOPED_TRACE(box->Caption());
        const TAccessibleNode tree = Tree();
        ASSERT_TRUE(Invoke(*Find(tree, TAccessibleRole::CheckBox, box->Caption()), "click"));
        EXPECT_FALSE(box->Checked());
        EXPECT_FALSE(Invoke(Cell(Tree(), 7), "select"));
        EXPECT_EQ(SelectedColor, 0x808080);
        ASSERT_TRUE(Invoke(*Find(Tree(), TAccessibleRole::CheckBox, box->Caption()), "click"));
        EXPECT_TRUE(Invoke(Cell(Tree(), 7), "select"));
        EXPECT_EQ(SelectedColor, 0x0000FF);
        // Back to the starting grey, which the next box's turn expects to find unchanged after the
        // refusal.
        SelectedColor = 0x808080;
    }
}

TEST_F(AccessibilityTest, SnapshotKeepsIdsAndReportsWhatChanged)
{
    using K = TAccessibleChange::TKind;
    TAccessibleSnapshot snapshot;
    // The first tree has nothing to be compared with, so it gives out ids and yields no changes.
    EXPECT_TRUE(snapshot.Update(Tree()).empty());
    // A cell is looked up by the picker and its index, not by its colour, so its id can survive a
    // change of what it shows.
    const uint32_t picker = snapshot.IdOf(Picker), cell = snapshot.IdOf(Picker, 7);
    ASSERT_NE(picker, TAccessibleSnapshot::kNone);
    EXPECT_EQ(snapshot.Parent(cell), picker);
    const auto count = [](const std::vector<TAccessibleChange>& changes, K kind) {
        return std::count_if(changes.begin(), changes.end(), [&](const auto& c) { return c.Kind == kind; });
    };

    // Hidden, the picker reports its own change, not each cell's.
    Picker->Setvisible(false);
    auto changes = snapshot.Update(Tree());
    EXPECT_EQ(count(changes, K::State), 2); // visible and showing, on the picker alone
    EXPECT_TRUE(std::all_of(changes.begin(), changes.end(), [&](const auto& c) { return c.Id == picker; }));
    Picker->Setvisible(true);
    // Takes in the picker's return to view, so the next comparison holds the change of colour
    // depth alone.
    snapshot.Update(Tree());

    // Eight cells are left of 512: the first eight keep their ids and change their names.
    Picker->Setcolordepth(TcolorDepth::cb8);
    changes = snapshot.Update(Tree());
    // 512 - 8 = 504 cells go, and none is added because the remaining indices were already known.
    EXPECT_EQ(count(changes, K::ChildRemoved), 504);
    EXPECT_EQ(count(changes, K::ChildAdded), 0);
    EXPECT_EQ(snapshot.IdOf(Picker, 7), cell);
    EXPECT_EQ(snapshot.Node(cell)->Name, "red 255, green 255, blue 255, #FFFFFF");
    EXPECT_EQ(snapshot.IdOf(Picker, 8), TAccessibleSnapshot::kNone);
    EXPECT_EQ(count(changes, K::Bounds), 1); // the picker's; its cells move with it

    // Focus moving by Tab: the state on both controls and one focus event for the new one.
    Form1->SelectNext(true);
    changes = snapshot.Update(Tree());
    EXPECT_EQ(count(changes, K::Focus), 1);
    // The focus event is the last in the list, and back() relies on that order.
    EXPECT_EQ(changes.back().Id, snapshot.IdOf(Form1->ActiveControl()));
    EXPECT_EQ(count(changes, K::State), 2);
}

} // namespace

// A text change tells what changed, never the text around it: an 8 MiB edit must not send 8 MiB a key.
TEST(AccessibleTextChange, TellsOnlyTheChangedPart)
{
    struct TCase {
        const char* Before;
        const char* After;
        int Index;
        const char* Removed;
        const char* Inserted;
    };
    // Index counts characters, not bytes: the second € is at 1 although it starts at byte 3. The
    // shared start is measured first and the shared end in what remains: "hello " gives 6, "world"
    // is kept, and "brave " is the insertion.
    const TCase cases[] = {
        { "", "a", 0, "", "a" },
        { "hello world", "hello brave world", 6, "", "brave " },
        { "10", "1", 1, "0", "" },
        { "$ffffff", "", 0, "$ffffff", "" },
        { "abab", "ab", 2, "ab", "" }, // the last occurrence goes: the shared start is kept whole
        { "a\xC3\xA9z", "a\xC3\xA8z", 1, "\xC3\xA9",
            "\xC3\xA8" }, // é to è: a shared lead byte is no character
        { "\xE2\x82\xAC", "\xE2\x82\xAC\xE2\x82\xAC", 1, "", "\xE2\x82\xAC" }, // € typed after €
        { "x\xC3\xA9", "y\xC3\xA9", 0, "x", "y" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Before) + " -> " + c.After);
        const TAccessibleChange change = TextChange(3, c.Before, c.After);
        EXPECT_EQ(change.Kind, TAccessibleChange::TKind::Text);
        EXPECT_EQ(change.Id, 3u);
        EXPECT_EQ(change.Index, c.Index);
        EXPECT_EQ(change.Removed, c.Removed);
        EXPECT_EQ(change.Inserted, c.Inserted);
    }
}

TEST_F(AccessibilityTest, ATypedCharacterIsTheWholeTextChange)
{
    TAccessibleSnapshot snapshot;
    snapshot.Update(Tree());
    TEdit* edit = Form1->Edit1;
    // The update that follows puts this long text into the baseline, leaving only the typed
    // character to report.
    edit->SetText(std::string(1 << 20, 'x'));
    snapshot.Update(Tree());
    edit->SetFocus();
    edit->SetSelStart(1000);
    backend.Type(Form1->WindowId(), "y");
    app->ProcessMessages();
    const auto changes = snapshot.Update(Tree());
    // Focusing the edit can add changes to the same list, so the text change is searched for and
    // not expected at a fixed place.
    const auto text = std::find_if(changes.begin(), changes.end(),
        [](const TAccessibleChange& c) { return c.Kind == TAccessibleChange::TKind::Text; });
    ASSERT_NE(text, changes.end());
    EXPECT_EQ(text->Id, snapshot.IdOf(edit));
    EXPECT_EQ(text->Index, 1000);
    EXPECT_EQ(text->Removed, "");
    EXPECT_EQ(text->Inserted, "y");
}

// The tree follows an edit's text by the changes the edit tells: each of a round's, in order; a
// round of more changes than are kept tells that the text is to be read again.
TEST_F(AccessibilityTest, AnEditsChangesOfOneRoundAreToldInOrder)
{
    using K = TAccessibleChange::TKind;
    TAccessibleSnapshot snapshot;
    TEdit* edit = Form1->Edit1;
    edit->SetText("abc");
    snapshot.Update(Tree());
    // Writes this edit's changes as index-removed+inserted, or "reread" for VisibleData, and
    // leaves out other kinds such as focus.
    const auto texts = [&](const std::vector<TAccessibleChange>& changes) {
        std::vector<std::string> told;
        for (const TAccessibleChange& c : changes)
            if (c.Id == snapshot.IdOf(edit) && (c.Kind == K::Text || c.Kind == K::VisibleData))
                told.push_back(c.Kind == K::VisibleData
                        ? "reread"
                        : std::to_string(c.Index) + "-" + c.Removed + "+" + c.Inserted);
        return told;
    };
    edit->SetFocus();
    edit->SetSelStart(1);
    // Selects the b of "abc", so typing X replaces it and leaves "aXc". That shares no start or
    // end with "new", so the second change replaces everything from 0. Comparing just the first
    // and last texts would lose the step between.
    edit->SetSelLength(1);
    backend.Type(Form1->WindowId(), "X");
    app->ProcessMessages();
    edit->SetText("new");
    EXPECT_EQ(texts(snapshot.Update(Tree())), (std::vector<std::string> { "1-b+X", "0-aXc+new" }));
    EXPECT_TRUE(texts(snapshot.Update(Tree())).empty()); // nothing changed since
    for (int i = 0; i < 100; ++i)
        edit->SetText(std::to_string(i));
    // One "reread" stands for all hundred changes, with none listed beside it; the node then gives
    // the last text, 99.
    EXPECT_EQ(texts(snapshot.Update(Tree())), (std::vector<std::string> { "reread" }));
    EXPECT_EQ(snapshot.Node(snapshot.IdOf(edit))->TextNow(), "99");
}

// A reader may ask between an edit's end and the next tree: the text it reads then is empty.
TEST_F(AccessibilityTest, AnEditsTextAskedForAfterItIsFreedIsEmpty)
{
    auto* edit = new TEdit(Form1);
    edit->SetParent(Form1);
    edit->SetText("abc");
    // The node outlives the edit and fetches its text when asked, so after the delete it must
    // answer without reaching the freed control.
    TAccessibleNode node;
    edit->DescribeAccessible(node);
    EXPECT_EQ(node.TextNow(), "abc");
    delete edit;
    EXPECT_EQ(node.TextNow(), "");
    std::vector<TAccessibleNode::TTextEdit> edits;
    EXPECT_FALSE(node.TextChangesSince(0, edits));
}

// "own palette" renames every cell: one event for the picker, or a reader drowns in 511 of them.
TEST_F(AccessibilityTest, ManyCellsRenamedAreToldOnceOfThePicker)
{
    using K = TAccessibleChange::TKind;
    TAccessibleSnapshot snapshot;
    snapshot.Update(Tree());
    Form1->CheckBox3->SetChecked(true);
    app->ProcessMessages();
    const auto changes = snapshot.Update(Tree());
    const auto count = [&](K kind) {
        return std::count_if(changes.begin(), changes.end(), [&](const auto& c) { return c.Kind == kind; });
    };
    EXPECT_EQ(count(K::Name), 0);
    ASSERT_EQ(count(K::VisibleData), 1);
    EXPECT_EQ(
        std::find_if(changes.begin(), changes.end(), [](const auto& c) { return c.Kind == K::VisibleData; })
            ->Id,
        snapshot.IdOf(Picker));
    EXPECT_EQ(count(K::State), 1); // the check box's checked
}

// With the keyboard, the focus is on the picker's current cell: an arrow moves it from cell to
// cell (the table telling which is current), and a choice marks one cell, and one only, selected.
TEST_F(AccessibilityTest, TheFocusIsOnTheCurrentCellAndTheChosenOneIsSelected)
{
    using K = TAccessibleChange::TKind;
    using S = TAccessibleState;
    // Switched on before the baseline, so whatever it alters in the tree is not counted as a
    // change later.
    Form1->SetKeyboardUse(true);
    TAccessibleSnapshot snapshot;
    snapshot.Update(Tree());
    const auto count = [](const std::vector<TAccessibleChange>& changes, K kind) {
        return std::count_if(changes.begin(), changes.end(), [&](const auto& c) { return c.Kind == kind; });
    };
    // Looks the cell up at each call, so it shows the state as of the latest update.
    const auto cell = [&](int index) { return snapshot.Node(snapshot.IdOf(Picker, index)); };
    EXPECT_TRUE(cell(3)->Has(S::Focusable));
    ASSERT_TRUE(cell(3)->GrabFocus());
    auto changes = snapshot.Update(Tree());
    EXPECT_EQ(snapshot.Focused(), snapshot.IdOf(Picker, 3));
    EXPECT_FALSE(snapshot.Node(snapshot.IdOf(Picker))->Has(S::Focused)); // the picker holds it for its cell
    ASSERT_EQ(count(changes, K::ActiveDescendant), 1);
    // The event belongs to the picker and carries the cell as its child.
    EXPECT_EQ(changes.back().Id, snapshot.IdOf(Picker));
    EXPECT_EQ(changes.back().Child, snapshot.IdOf(Picker, 3));

    backend.Key(Form1->WindowId(), TKey::Right);
    app->ProcessMessages();
    changes = snapshot.Update(Tree());
    EXPECT_EQ(snapshot.Focused(), snapshot.IdOf(Picker, 4));
    EXPECT_EQ(count(changes, K::State), 2); // focused off one cell and on the next
    EXPECT_EQ(count(changes, K::ActiveDescendant), 1);

    // Cell 4 is current after the arrow key and is chosen with Return; cell 9 is chosen by its
    // action without the focus being moved there first. Either way gives one selection change, and
    // the second takes the mark off cell 4.
    for (const int chosen : { 4, 9 }) {
        SCOPED_TRACE(chosen);
        if (chosen == 4) {
            backend.Key(Form1->WindowId(), TKey::Return);
            app->ProcessMessages();
        } else {
            ASSERT_TRUE(Invoke(*cell(9), "select"));
        }
        changes = snapshot.Update(Tree());
        EXPECT_EQ(count(changes, K::ChildSelection), 1);
        EXPECT_TRUE(cell(chosen)->Has(S::Selected));
        EXPECT_EQ(cell(chosen)->Description, "the selected color");
        const auto& cells = snapshot.Node(snapshot.IdOf(Picker))->Children;
        EXPECT_EQ(
            std::count_if(cells.begin(), cells.end(), [](const auto& c) { return c.Has(S::Selected); }), 1);
    }
    EXPECT_TRUE(cell(4)->Description.empty());
}

// Moved by the window manager, the window's controls are where they are now on the screen.
TEST_F(AccessibilityTest, ExtentsFollowTheWindowWhereverItIsMoved)
{
    using K = TAccessibleChange::TKind;
    TAccessibleSnapshot snapshot;
    // Starts from the application, above the window, so that the window's own move can be seen as
    // a change.
    snapshot.Update(DescribeApplicationTree(*app, "demo"));
    const TRect before = Find(Tree(), TAccessibleRole::PushButton, "invalidate")->Extents;
    // Nothing calls SetBounds here: the form learns its new place from the event alone.
    TBackendEvent moved;
    moved.Kind = TEventKind::Moved;
    moved.Window = Form1->WindowId();
    moved.X = Form1->Left() + 300;
    moved.Y = Form1->Top() + 40;
    backend.Post(moved);
    app->ProcessMessages();
    EXPECT_EQ(Find(Tree(), TAccessibleRole::PushButton, "invalidate")->Extents, before.Offset(300, 40));
    const auto changes = snapshot.Update(DescribeApplicationTree(*app, "demo"));
    const uint32_t window = snapshot.IdOf(Form1);
    // The button's extents moved too, but only the window reports it, as what lies inside moves
    // along.
    EXPECT_EQ(
        std::count_if(changes.begin(), changes.end(), [&](const auto& c) { return c.Kind == K::Bounds; }), 1);
    EXPECT_TRUE(std::any_of(changes.begin(), changes.end(),
        [&](const auto& c) { return c.Kind == K::Bounds && c.Id == window; }));
}

// At scale 2 assistive technology gets the places on screen, in device pixels.
TEST(AccessibilityScale, ExtentsInScreenPixels)
{
    // The scale is given when the backend is made, so this test builds its own objects instead of
    // using the fixture.
    THeadlessBackend backend(2.0);
    TApplication app(backend);
    TForm& form = app.CreateForm<TForm>();
    auto* picker = new TvornColorPicker(&form);
    picker->SetParent(&form);
    picker->SetBounds(10, 10, picker->Width(), picker->Height());
    form.SetBounds(40, 30, 700, 200);
    form.Show();
    app.ProcessMessages();
    const TAccessibleNode tree = DescribeWindowTree(form);
    // The position stays 40,30 while the size doubles, from 700 by 200 to 1400 by 400.
    EXPECT_EQ(tree.Extents, (TRect { 40, 30, 40 + 1400, 30 + 400 }));
    ASSERT_EQ(tree.Children.size(), 1u);
    const TAccessibleNode& first = tree.Children[0].Children.at(0); // the top-left cell, lines included
    // The cell runs from 14 to 25 in the form's units on both axes. Doubled and added to the
    // window's origin, that is 68,58 to 90,80.
    EXPECT_EQ(first.Extents, (TRect { 40 + 2 * 14, 30 + 2 * 14, 40 + 2 * 25, 30 + 2 * 25 }));
}
