#pragma once

#include "app/application.h"
#include "fake_outside.h"
#include "forms/assistant.h"
#include "forms/twips.h"
#include "windows/main_menu/main_menu.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The tests that compare windows with their layout tables run in a face no larger than the one the
// layouts were drawn for, where every window has its table's own size: DejaVu Sans at 7 points.
// The stock DejaVu Sans 9 grows them by its wide letter; tst_captions and the end-to-end tests
// judge the desktops' own faces.
inline void useTheTablesOwnScale()
{
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 7));
    QCOMPARE(twips::scale(), 1.0);
}

// A fresh assistant with fake outside services, whose folder is a temporary one of its own, in an
// application set up as the program's is.
// Makes this face, at this size, the application's font; false where the face is not installed.
inline bool useFont(const QString& family, int points)
{
    const QFont font(family, points);
    if (QFontInfo(font).family() != family)
        return false;
    QApplication::setFont(font);
    return true;
}

struct AssistantFixture {
    AssistantFixture()
    {
        setUpApplication();
        outside.folder = folder.path().toStdString();
    }

    // Starts the assistant as main() does, on its main window.
    void start()
    {
        app.run([this] { app.mainmenu.Show(); });
    }

    // Writes a short help file and the paint program's own defaults, then starts.
    void startWithShortFiles()
    {
        write("helptext.txt", "help\r\n");
        write("defaults.txt", "3\r\n1\r\n");
        start();
    }

    QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }
    void write(const char* name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    QTemporaryDir folder;
    FakeOutside outside;
    Assistant app{outside};
};
