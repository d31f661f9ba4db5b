/*
 * Runs the category editor against a plain list: the fixture hands it callbacks that read and
 * write the fixture's own members, and the tests look at those members to see what the editor did.
 * A test first presents the editor or the deletion question, then sets a draft or confirms, and
 * reads the outcome back. One test lays the overlay over the same editor and types into its name
 * field, so widget and editor are checked together; the last tests the button fit alone, with no
 * editor.
 */
#include "quickpaste/searchbar/custom_category_editor.h"
#include "quickpaste/searchbar/custom_category_overlay.h"

#include "model/quick_paste_custom_category.h"
#include "quickpaste/searchbar/chinese_interface_fixture.h"
#include "ui/interface_font.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace olvu {
namespace {

// Categories kept in a list, names compared as the store compares them.
class CategoryEditorTest : public testing::Test {
protected:
  // The callbacks hold `this`, so they see the members as they are at the time of the call, and a
  // test may change the list or the filter behind the editor's back.
  CustomCategoryEditor::Services services() {
    CustomCategoryEditor::Services s;
    s.categories = [this] { return categories; };
    // An empty `excluding` is unequal to every id, so the whole list is searched; with an id set,
    // that category is passed over and its own name does not count as taken.
    s.nameExists = [this](const QString& name, std::optional<QUuid> excluding) {
      return std::any_of(categories.begin(), categories.end(), [&](const CategoryTabEntry& c) {
        return c.id != excluding && QuickPasteCustomCategoryNamePolicy::matches(c.name, name, "en");
      });
    };
    s.create = [this](const QString& name) -> std::optional<QUuid> {
      categories << CategoryTabEntry{QUuid::createUuid(), name};
      return categories.last().id;
    };
    s.rename = [this](const QUuid& id, const QString& name) {
      for (auto& c : categories)
        if (c.id == id) c.name = name;
    };
    s.remove = [this](const QUuid& id, bool withItems) {
      removed << QStringLiteral("%1 %2").arg(id.toString(), withItems ? "with items" : "only");
      categories.removeIf([&](const CategoryTabEntry& c) { return c.id == id; });
    };
    s.activeFilter = [this] { return filter; };
    s.setActiveFilter = [this](const QuickPasteCategoryFilter& f) { filter = f; };
    s.closeRecentAppsDrawer = [] {};
    s.setEditorVisible = [this](bool v) { editorVisible = v; };
    return s;
  }

  const CategoryTabEntry work{QUuid::createUuid(), "Work"};
  QList<CategoryTabEntry> categories{work};
  QStringList removed;
  QuickPasteCategoryFilter filter = QuickPasteCategoryFilter::defaultValue();
  bool editorVisible = false;
  // Comes last so that the members its callbacks touch are built before it and destroyed after it.
  CustomCategoryEditor editor{services()};
};

TEST_F(CategoryEditorTest, NamesAreTenCharactersAndUniqueIgnoringCaseAndAccents) {
  struct Case {
    const char* name;
    std::optional<QUuid> renaming;
    QString typed;
    QString draft;
    bool canSubmit;
  };
  // An emoji here is a thumb plus a skin tone, two code points or four UTF-16 units, so the ten
  // that are kept make 40 QChars: the limit counts characters as a reader sees them.
  const Case cases[] = {
      {"an eleventh character is undone", {}, "abcdefghijk", "abcdefghij", true},
      {"pasting fourteen keeps ten",
       {},
       QString::fromUtf8("一二三四五六七八九十壹贰叁肆"),
       QString::fromUtf8("一二三四五六七八九十"),
       true},
      {"emoji count as one",
       {},
       QString::fromUtf8(
           "👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍"
           "🏽"),
       QString::fromUtf8(
           "👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽"),
       true},
      {"blanks only", {}, "   ", "   ", false},
      {"work exists as Work", {}, "work", "work", false},
      {"so does wörk", {}, QString::fromUtf8("wörk"), QString::fromUtf8("wörk"), false},
      {"renaming Work to work may be saved", work.id, "work", "work", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    editor.presentEditor({c.renaming});
    editor.setDraft(c.typed);
    EXPECT_EQ(editor.draft(), c.draft);
    EXPECT_EQ(editor.canSubmit(), c.canSubmit);
    editor.dismissEditor();
  }
}

TEST_F(CategoryEditorTest, SavingCreatesAndSelectsOrRenames) {
  editor.presentEditor({});
  EXPECT_TRUE(editorVisible);
  editor.setDraft("  Projects  ");
  editor.commit();
  ASSERT_EQ(categories.size(), 2);
  EXPECT_EQ(categories.last().name, "Projects") << "saved trimmed";
  // The new category is selected by the id that `create` returned, not looked up by its name.
  EXPECT_EQ(filter, QuickPasteCategoryFilter::custom(categories.last().id));
  EXPECT_FALSE(editor.editor());
  EXPECT_FALSE(editorVisible);

  editor.presentEditor({work.id});
  EXPECT_EQ(editor.draft(), "Work");
  editor.setDraft("Office");
  editor.commit();
  EXPECT_EQ(categories.first().name, "Office");
}

TEST_F(CategoryEditorTest, DeletingTheShownCategoryShowsAllAgain) {
  filter = QuickPasteCategoryFilter::custom(work.id);
  editor.presentDeletion(work);
  categories.first().name = "Renamed elsewhere";
  EXPECT_EQ(editor.pendingDeletion()->name, "Work") << "the name as it was asked about";
  editor.confirmDeletion(true);
  // The `true` above arrives in `remove` as `withItems`, which the fixture writes down after the
  // id.
  EXPECT_EQ(removed, QStringList{work.id.toString() + " with items"});
  EXPECT_EQ(filter, QuickPasteCategoryFilter::defaultValue());
  EXPECT_FALSE(editor.pendingDeletion());
}

TEST_F(CategoryEditorTest, HidingThePanelClosesEditorAndQuestion) {
  editor.presentEditor({});
  editor.presentDeletion(work);
  editor.panelHidden();
  EXPECT_FALSE(editor.editor());
  EXPECT_FALSE(editor.pendingDeletion());
  EXPECT_FALSE(editorVisible) << "the key map would otherwise paste behind the card";
}

TEST_F(CategoryEditorTest, TheNameFieldTakesSpaceAndReturn) {
  CustomCategoryOverlay overlay(editor);
  // The overlay gets a size but is not shown: QTest sends the keys straight to the field.
  overlay.resize(1320, 300);
  editor.presentEditor({});
  QLineEdit* field = overlay.nameField();
  QTest::keyClicks(field, "work");
  EXPECT_FALSE(overlay.confirmButton()->isEnabled());
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_TRUE(editor.editor()) << "nothing saved while the name is taken";
  // The space has to land in the field as text; with "log" after it the name is no longer taken,
  // and the button is enabled again.
  QTest::keyClick(field, Qt::Key_Space);
  QTest::keyClicks(field, "log");
  EXPECT_EQ(editor.draft(), "work log");
  EXPECT_TRUE(overlay.confirmButton()->isEnabled());
  QTest::keyClick(field, Qt::Key_Enter);
  EXPECT_FALSE(editor.editor());
  EXPECT_EQ(categories.last().name, "work log");
}

TEST(CustomCategoryOverlayTest, DeletionButtonsStandInARowWhenTheyFit) {
  const ChineseInterface chinese;
  const QFont font = interfaceFont(13, QFont::DemiBold);
  EXPECT_TRUE(
      CustomCategoryOverlay::deletionButtonsFitInARow({"取消", "只删分类", "删分类及内容"}, font));
  EXPECT_FALSE(CustomCategoryOverlay::deletionButtonsFitInARow(
      {"Abbrechen", "Nur die Kategorie löschen", "Kategorie und Inhalte löschen"}, font));
}

} // namespace
} // namespace olvu
