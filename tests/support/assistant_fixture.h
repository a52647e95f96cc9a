#pragma once

#include "app/assistant.h"
#include "fake_outside.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// A fresh assistant with fake outside services, whose folder is a temporary one of its own.
struct AssistantFixture {
    AssistantFixture() { outside.folder = folder.path().toStdString(); }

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
