#include "layout_check.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QWindow>

#include <algorithm>

namespace {

QString captionOf(QWidget* control)
{
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text();
    if (auto* frame = qobject_cast<QGroupBox*>(control))
        return frame->title();
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    if (auto* line = qobject_cast<QLineEdit*>(control))
        return line->text();
    if (auto* box = qobject_cast<QPlainTextEdit*>(control))
        return box->toPlainText();
    return {};
}

} // namespace

bool keptOutOfTaskBar(const QWidget* window)
{
    const Qt::WindowType type = window->windowType();
    return type == Qt::Tool
        || (type == Qt::Window && window->windowHandle() && window->windowHandle()->transientParent());
}

QString accessibleName(QWidget* control)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
    return face ? face->text(QAccessible::Name) : QString();
}

void checkLayout(QWidget* window, const std::vector<ControlRow>& rows)
{
    std::vector<ControlRow> focusOrder;
    for (const ControlRow& row : rows) {
        auto* control = window->findChild<QWidget*>(QString::fromLatin1(row.name));
        QVERIFY2(control, row.name);
        QCOMPARE(control->geometry(), row.geometry);
        QCOMPARE(captionOf(control), row.caption);
        // A screen reader names every control, by its caption where it has one.
        QVERIFY2(!accessibleName(control).isEmpty(), row.name);
        if (qobject_cast<QAbstractButton*>(control) || qobject_cast<QGroupBox*>(control)
            || qobject_cast<QLabel*>(control))
            if (!row.caption.isEmpty())
                QCOMPARE(accessibleName(control), row.caption);
        if (row.tabOrder == ControlRow::kNoFocus)
            QVERIFY2(!(control->focusPolicy() & Qt::TabFocus), row.name);
        else
            focusOrder.push_back(row);
    }
    std::sort(focusOrder.begin(), focusOrder.end(),
        [](const ControlRow& a, const ControlRow& b) { return a.tabOrder < b.tabOrder; });

    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    for (std::size_t i = 0; i <= focusOrder.size(); ++i) {
        const ControlRow& expected = focusOrder[i % focusOrder.size()];
        QWidget* focus = QApplication::focusWidget();
        QVERIFY2(focus, expected.name);
        QCOMPARE(focus->objectName(), QString::fromLatin1(expected.name));
        QTest::keyClick(focus, Qt::Key_Tab);
    }
}
