/*
 * Tests the value rules of the basic controls: a signal runs on a real change and not on setting
 * the same value again, out-of-range values are refused, and list and combo selections stay in
 * step with their lines. Handlers run inside the setter call, so the tests can read a counter or a
 * list of recorded events right after it.
 */
#include "platform/core/CheckBox.h"
#include "platform/core/ComboBox.h"
#include "platform/core/Label.h"
#include "platform/core/ListBox.h"
#include "platform/core/OptionGroup.h"
#include "platform/core/Slider.h"
#include "platform/core/TextBox.h"

#include <gtest/gtest.h>

namespace {

// Counts how often a signal of a control runs.
template <typename C, typename S> int* countSignal(C& control, S signal)
{
    // The counter lives on the heap and is freed when the control is destroyed, so the returned
    // pointer is valid only as long as the control.
    auto* n = new int(0);
    QObject::connect(&control, signal, &control, [n] { ++*n; });
    QObject::connect(&control, &QObject::destroyed, [n] { delete n; });
    return n;
}

TEST(Controls, handlersRunOnlyOnRealChange)
{
    TextBox text;
    int* t = countSignal(text, &TextBox::changed);
    // A new box is already empty, so this is no change. "AB1CD" and then "ab1cd" make the two
    // counted; the comparison is case sensitive.
    text.setText(QString());
    text.setText(QStringLiteral("AB1CD"));
    text.setText(QStringLiteral("AB1CD"));
    text.setText(QStringLiteral("ab1cd"));
    EXPECT_EQ(*t, 2);

    CheckBox check;
    int* c = countSignal(check, &CheckBox::clicked);
    // The result tells whether the value is allowed, not whether it changed: 0 on a new box gives
    // true and no click. The refused 3 and -1 leave the value at 2.
    EXPECT_TRUE(check.setValue(0));
    EXPECT_TRUE(check.setValue(1));
    EXPECT_TRUE(check.setValue(1));
    EXPECT_TRUE(check.setValue(2));
    EXPECT_FALSE(check.setValue(3));
    EXPECT_FALSE(check.setValue(-1));
    EXPECT_EQ(check.value(), 2);
    EXPECT_EQ(*c, 2);

    OptionGroup group(4);
    int* g = countSignal(group, &OptionGroup::clicked);
    // -1 means that no option is chosen. Four options have the indexes 0 to 3, so 4 is refused
    // below.
    EXPECT_EQ(group.index(), -1);
    EXPECT_TRUE(group.setIndex(3));
    EXPECT_TRUE(group.setIndex(3));
    EXPECT_FALSE(group.setIndex(4));
    EXPECT_EQ(group.index(), 3);
    EXPECT_EQ(*g, 1);

    Label label;
    int* l = countSignal(label, &Label::changed);
    label.setCaption(QString());
    label.setCaption(QStringLiteral("WAITING..."));
    label.setCaption(QStringLiteral("WAITING..."));
    EXPECT_EQ(*l, 1);

    int* e = countSignal(text, &Control::enabledChanged);
    int* v = countSignal(text, &Control::visibleChanged);
    // A new control is enabled and visible, so only the first switch to false counts for each.
    text.setEnabled(true);
    text.setEnabled(false);
    text.setEnabled(false);
    text.setVisible(true);
    text.setVisible(false);
    EXPECT_EQ(*e, 1);
    EXPECT_EQ(*v, 1);
    EXPECT_FALSE(text.enabled());

    Slider slider(1, 10);
    int* s = countSignal(slider, &Slider::changed);
    // The first change; the refused 11 adds none, and the new range pulls 5 down to 3 for the
    // second.
    EXPECT_TRUE(slider.setValue(5));
    EXPECT_FALSE(slider.setValue(11));
    slider.setRange(1, 3); // the value is pulled into the new range, which is a change
    EXPECT_EQ(slider.value(), 3);
    EXPECT_EQ(*s, 2);
}

TEST(Controls, handlerSeesTheNewValueAndMayNest)
{
    TextBox text;
    QStringList seen;
    // The text is stored before the signal runs. Setting "first" records it, then the nested
    // setText runs this handler again and records "second", where the condition no longer holds
    // and the nesting ends.
    QObject::connect(&text, &TextBox::changed, [&] {
        seen << text.text();
        if (text.text() == QStringLiteral("first"))
            text.setText(QStringLiteral("second")); // a handler that changes its own box
    });
    text.setText(QStringLiteral("first"));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    EXPECT_EQ(text.text(), QStringLiteral("second"));
}

TEST(Controls, listSelectionFollowsItsLine)
{
    struct Case {
        const char* what;
        int selectBefore;
        int remove;
        int expectAfter;
    };
    const Case cases[] = {
        {"line before the selected one", 2, 0, 1},
        {"the selected line", 1, 1, -1},
        {"line after the selected one", 0, 2, 0},
        {"index out of range", 1, 7, 1},
    };
    for (const Case& c : cases) {
        ListBox list;
        list.setItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        list.setListIndex(c.selectBefore);
        // Connected after the selection was made, so that only clicks caused by the removal would
        // count.
        int* clicks = countSignal(list, &ListBox::clicked);
        list.removeItem(c.remove);
        EXPECT_EQ(list.listIndex(), c.expectAfter) << c.what;
        EXPECT_EQ(*clicks, 0) << c.what;
    }
    ListBox list;
    EXPECT_FALSE(list.setListIndex(0));
    EXPECT_EQ(list.selectedText(), QString());
}

TEST(Controls, comboChoiceFillsTheText)
{
    ComboBox combo;
    combo.addItem(QStringLiteral("/x/Quorvane.INI"));
    combo.addItem(QStringLiteral("/x/RADIO.INI"));
    QStringList order;
    QObject::connect(&combo, &ComboBox::changed, [&] { order << QStringLiteral("changed:") + combo.text(); });
    QObject::connect(&combo, &ComboBox::clicked, [&] { order << QStringLiteral("clicked:") + combo.text(); });
    // The text is filled in first, then changed runs, then clicked. Typed text runs changed alone.
    combo.setListIndex(1);
    combo.setText(QStringLiteral("typed"));
    EXPECT_EQ(order, (QStringList{QStringLiteral("changed:/x/RADIO.INI"),
                                  QStringLiteral("clicked:/x/RADIO.INI"), QStringLiteral("changed:typed")}));
    EXPECT_FALSE(combo.setListIndex(2));

    // Choosing the line already chosen, after typing another text, takes the line again.
    order.clear();
    // The list index is still 1 while the text says "typed". The differing text makes this a
    // change, so both signals run again.
    combo.setListIndex(1);
    EXPECT_EQ(combo.text(), QStringLiteral("/x/RADIO.INI"));
    EXPECT_EQ(order,
              (QStringList{QStringLiteral("changed:/x/RADIO.INI"), QStringLiteral("clicked:/x/RADIO.INI")}));
    order.clear();
    combo.setListIndex(1);
    EXPECT_TRUE(order.isEmpty()) << "the same line, with its text, is no change";
}

} // namespace
