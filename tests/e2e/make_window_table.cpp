// Writes the assistant's windows, as its own code builds them from their layout tables, into a
// table for the end-to-end suites: each window's name, title, client size below any menu bar,
// menus, whether it is fixed and whether it is in the task bar, and each control's name, kind,
// place and caption, in the layouts' own pixels (15 twips to a pixel, at the scale of 1 the
// layouts were drawn for). The suites judge the real program on the screen against it, so that no
// size or place is written twice.
//   make_window_table OUTPUT
#include "app/application.h"
#include "forms/assistant.h"
#include "forms/twips.h"
#include "support/fake_outside.h"
#include "windows/about/about.h"
#include "windows/colour_helper/colour_helper.h"
#include "windows/colour_helper/swatch.h"
#include "windows/defaults/defaults.h"
#include "windows/help/help.h"
#include "windows/main_menu/main_menu.h"
#include "windows/main_menu/title_picture.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cstdio>

namespace {

QString quoted(const QString& text)
{
    QString out = text;
    out.replace('\\', "\\\\").replace('"', "\\\"").replace('\r', "\\r").replace('\n', "\\n");
    return '"' + out + '"';
}

QString rect(const QRect& r)
{
    return QStringLiteral("{%1, %2, %3, %4}").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The kind of a control, and what it says.
std::pair<QString, QString> kindOf(QWidget* control)
{
    if (auto* button = qobject_cast<QPushButton*>(control))
        return {"Button", button->text()};
    if (auto* frame = qobject_cast<QGroupBox*>(control))
        return {"Frame", frame->title()};
    if (qobject_cast<QPlainTextEdit*>(control))
        return {"TextBox", {}};
    if (auto* box = qobject_cast<QLineEdit*>(control))
        return {"ReadOut", box->text()};
    if (qobject_cast<QScrollBar*>(control))
        return {"Bar", {}};
    if (dynamic_cast<TitlePicture*>(control))
        return {"Picture", {}};
    if (auto* label = qobject_cast<QLabel*>(control))
        return {"Label", label->text()};
    if (dynamic_cast<Swatch*>(control))
        return {"Swatch", {}};
    return {};
}

// The captions of the menus on the window's menu bar, as a list.
QString menusOf(QMainWindow* window)
{
    QStringList menus;
    if (window)
        for (const QAction* menu : window->menuBar()->actions())
            menus << quoted(menu->text());
    return '{' + menus.join(", ") + '}';
}

QString rowOf(const QString& name, QWidget* window)
{
    auto* mainWindow = qobject_cast<QMainWindow*>(window);
    QWidget* client = mainWindow ? mainWindow->centralWidget() : window;
    const Qt::WindowFlags flags = window->windowFlags();
    QString row = QStringLiteral("    {%1, %2, %3, %4, %5, %6, {\n")
                      .arg(quoted(name), quoted(window->windowTitle()))
                      .arg(QStringLiteral("{%1, %2}").arg(client->width()).arg(client->height()))
                      .arg(menusOf(mainWindow))
                      .arg(flags & Qt::WindowMaximizeButtonHint ? "false" : "true")
                      .arg((flags & Qt::WindowType_Mask) == Qt::Tool ? "false" : "true");
    for (QWidget* control : client->findChildren<QWidget*>()) {
        const auto [kind, caption] = kindOf(control);
        if (kind.isEmpty() || control->objectName().isEmpty())
            continue;
        const QRect place(control->mapTo(client, QPoint(0, 0)), control->size());
        row += QStringLiteral("        {%1, Kind::%2, %3, %4},\n")
                   .arg(quoted(control->objectName()), kind, rect(place), quoted(caption));
    }
    return row + "    }},\n";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_window_table OUTPUT\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    setUpApplication();
    // The face in which the layouts keep the sizes they were drawn with.
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 7));
    if (twips::scale() != 1.0) {
        std::fprintf(
            stderr, "make_window_table: the layouts' scale is %g, not 1: is DejaVu Sans installed?\n", twips::scale());
        return 1;
    }

    QTemporaryDir folder;
    for (const auto& [name, text] : {std::pair{"helptext.txt", "Help\r\n"}, std::pair{"defaults.txt", "3\r\n1\r\n"}}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        if (!file.open(QIODevice::WriteOnly) || file.write(text) < 0)
            return 1;
    }
    FakeOutside outside;
    outside.folder = folder.path().toStdString();
    Assistant app{outside};
    QString rows;
    app.run([&] {
        rows += rowOf("mainmenu", &app.mainmenu.Show());
        rows += rowOf("colorchooser", &app.colorchooser.Show());
        rows += rowOf("quillmoorhelp", &app.quillmoorhelp.Show());
        rows += rowOf("defaults", &app.defaults.Show());
        rows += rowOf("about", &app.about.Show());
    });
    if (!outside.failures.empty()) {
        std::fprintf(stderr, "make_window_table: %s\n", outside.failures.front().line().c_str());
        return 1;
    }
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "make_window_table: cannot write %s\n", argv[1]);
        return 1;
    }
    out.write("// The assistant's windows as make_window_table found them; made at build time.\n");
    out.write(rows.toUtf8());
    return out.error() == QFile::NoError ? 0 : 1;
}
