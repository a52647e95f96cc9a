#pragma once

// The files the tests make and read back. A file a test cannot make is a fault of the machine, not
// of the program: the suite ends at once, naming the file and why.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

// Writes these bytes as the whole file, making its folder where it is missing, and gives the file
// these permissions where any are given.
inline void writeFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions = {})
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        qFatal("cannot write %s: %s", qPrintable(path), qPrintable(file.errorString()));
    file.close();
    if (permissions && !file.setPermissions(permissions))
        qFatal("cannot set the permissions of %s: %s", qPrintable(path), qPrintable(file.errorString()));
}

// The same, with the owner's execute bit added to the file's permissions: a script to run.
inline void writeExecutable(const QString& path, const QByteArray& bytes)
{
    writeFile(path, bytes);
    writeFile(path, bytes, QFile(path).permissions() | QFileDevice::ExeOwner);
}

// What a file holds where it cannot be read: no test expects it, so a comparison says why.
inline const QByteArray kUnreadable = QByteArrayLiteral("(cannot be read)");

// The file's bytes; kUnreadable where it cannot be read.
inline QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : kUnreadable;
}

// The file's text, read as UTF-8; empty where it cannot be read.
inline QString textOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
