#include "window_kinds.h"

#include "pixel_grid_style.h"
#include "task_bar.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>

namespace {

Qt::WindowFlags flagsFor(Border border, TaskBar taskBar)
{
    // Qt::Tool marks the window as a utility window, which task bars leave out.
    Qt::WindowFlags flags = taskBar == TaskBar::Shown ? Qt::Window : Qt::Tool;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (border != Border::FixedDialog)
        flags |= Qt::WindowMinimizeButtonHint;
    if (border == Border::Sizable)
        flags |= Qt::WindowMaximizeButtonHint;
    else
        flags |= Qt::MSWindowsFixedSizeDialogHint; // a thin border that does not resize, on Windows
    return flags;
}

// A top-level window that is neither a main window nor a dialog is a mere "filler" to screen
// readers, which then do not announce it as a window when it opens. The assistant's windows are
// windows to them, named by their titles.
const char* const kAssistantWindow = "assistantWindow";

QAccessibleInterface* windowForScreenReaders(const QString& className, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || !widget->isWindow() || !widget->property(kAssistantWindow).toBool()
        || qobject_cast<QMainWindow*>(widget) || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Window);
}

// F10 puts the keyboard into a window's menu bar, or takes it out, as Alt alone does: the way every
// window with a menu bar behaves on Windows and in GNOME. Qt's menu bar takes the keyboard when it
// sees Alt pressed and released with nothing between; F10 hands it exactly that.
class MenuBarKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F10 || key->modifiers() != Qt::NoModifier || key->isAutoRepeat())
            return false;
        // A key event of Alt itself reports the Alt modifier flipped: its own press holds Alt.
        QKeyEvent altDown(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
        QCoreApplication::sendEvent(watched, &altDown);
        QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
        QCoreApplication::sendEvent(watched, &altUp);
        return true;
    }
};

bool windowKindsSetUp = false;

// Presses the focused button it watches on Enter, on the key's press as Windows does. One a
// button, which owns it.
class EnterPresses : public QObject {
public:
    explicit EnterPresses(QAbstractButton* button)
        : QObject(button)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (!enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto* button = static_cast<QAbstractButton*>(watched);
        if (!key->isAutoRepeat() && button->isEnabled())
            button->click();
        return true;
    }
};

} // namespace

void pressOnEnter(QAbstractButton* button) { button->installEventFilter(new EnterPresses(button)); }

void setUpWindowKinds()
{
    if (windowKindsSetUp)
        return;
    windowKindsSetUp = true;
    QAccessible::installFactory(windowForScreenReaders);
    QApplication::setStyle(new PixelGridStyle(QApplication::style()->name()));
}

QWidget* setUpWindow(QWidget* window, const char* name, const QString& title, Border border, TaskBar taskBar,
    int clientWidth, int clientHeight)
{
    // A window built without the application's set-up would draw and read otherwise than the
    // program's.
    if (!windowKindsSetUp)
        qFatal("a window was built before setUpApplication()");
    window->setProperty(kAssistantWindow, true);
    window->setObjectName(QString::fromLatin1(name));
    window->setWindowTitle(title);
    window->setWindowFlags(flagsFor(border, taskBar));
    if (taskBar == TaskBar::NotShown)
        keepOutOfTaskBar(window);

    const QSize client = twips::sizeToPixels(clientWidth, clientHeight);
    QWidget* area = window;
    if (auto* mainWindow = qobject_cast<QMainWindow*>(window)) {
        area = new QWidget;
        area->setObjectName(QStringLiteral("client"));
        mainWindow->setCentralWidget(area);
        area->setFixedSize(client);
        if (border != Border::Sizable)
            mainWindow->layout()->setSizeConstraint(QLayout::SetFixedSize);
    } else if (border == Border::Sizable) {
        window->resize(client);
    } else {
        window->setFixedSize(client);
    }
    return area;
}

void setFocusOrder(std::initializer_list<QWidget*> order)
{
    QWidget* previous = nullptr;
    for (QWidget* control : order) {
        if (previous)
            QWidget::setTabOrder(previous, control);
        previous = control;
    }
    if (order.size() > 0)
        (*order.begin())->setFocus();
}

QPlainTextEdit* addMultiLineTextBox(
    QWidget* container, const char* name, twips::Rect where, std::string_view text, Editing editing)
{
    auto* box = addControl<QPlainTextEdit>(container, name, where);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    box->setTabChangesFocus(true);
    if (editing == Editing::ReadOnly) {
        box->setReadOnly(true);
        box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }
    QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    box->setPlainText(shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    return box;
}

QMenu* addMenu(QMenuBar* bar, const char* name, const char* caption)
{
    if (bar->actions().isEmpty())
        bar->window()->installEventFilter(new MenuBarKeys(bar));
    QMenu* menu = bar->addMenu(QString::fromLatin1(caption));
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

QAction* addMenuItem(QMenu* menu, const char* name, const char* caption)
{
    QAction* item = menu->addAction(QString::fromLatin1(caption));
    item->setObjectName(QString::fromLatin1(name));
    return item;
}
