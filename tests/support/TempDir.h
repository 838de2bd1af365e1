// A temporary folder for one test, removed with everything in it afterwards.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace vexo::test {

class TempDir {
public:
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }
    // The same in the system's own form ("C:\Temp\x" on Windows), as the host product names its
    // data folder in the registry.
    QString nativePath() const { return QDir::toNativeSeparators(path()); }
    QString nativeFile(const QString& name) const { return QDir::toNativeSeparators(file(name)); }

    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(file(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }

    QByteArray read(const QString& name) const
    {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    bool exists(const QString& name) const { return QFile::exists(file(name)); }

private:
    QTemporaryDir dir_;
};

} // namespace vexo::test
