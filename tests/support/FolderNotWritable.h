#pragma once
// For its life a data folder cannot be written by the program, as when it
// belongs to another account: the folder and the path to it open to all for
// reading, the data files the program's own. Run as root (who writes
// anything), this thread opens files as another user (setfsuid: the kernel
// checks every open, create and rename against that user); run as anyone
// else, the folder's write bit goes. With filesToo the files already there
// cannot be written either (an addition then cannot go to a journal beside
// its file). Headers only.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <gtest/gtest.h>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

class TDataFolderNotWritable {
public:
    TDataFolderNotWritable(const QString &root, const QString &folder, bool filesToo = false)
        : m_folder(QFile::encodeName(folder)), m_filesToo(filesToo)
    {
        m_asOther = ::geteuid() == 0;
        if (!m_asOther) {
            if (m_filesToo)
                for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
                    ::chmod(QFile::encodeName(QDir(folder).filePath(name)).constData(), 0444);
            ::chmod(m_folder.constData(), 0555);
            return;
        }
        for (QString dir = QDir(folder).absolutePath(); dir.startsWith(QDir(root).absolutePath());
             dir = QFileInfo(dir).absolutePath())
            ::chmod(QFile::encodeName(dir).constData(), 0755);
        for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
            const QByteArray file = QFile::encodeName(QDir(folder).filePath(name));
            if (!m_filesToo) {
                EXPECT_EQ(::chown(file.constData(), kOther, kOther), 0) << file.constData();
            }
            ::chmod(file.constData(), 0644);
        }
        ::setfsgid(kOther);
        ::setfsuid(kOther);
    }
    ~TDataFolderNotWritable()
    {
        if (m_asOther) {
            ::setfsuid(0);
            ::setfsgid(0);
        } else {
            ::chmod(m_folder.constData(), 0700);
            if (m_filesToo)
                for (const QString &name : QDir(QFile::decodeName(m_folder)).entryList(QDir::Files | QDir::Hidden))
                    ::chmod(QFile::encodeName(QDir(QFile::decodeName(m_folder)).filePath(name)).constData(), 0600);
        }
    }
    TDataFolderNotWritable(const TDataFolderNotWritable &) = delete;
    TDataFolderNotWritable &operator=(const TDataFolderNotWritable &) = delete;

private:
    static constexpr uid_t kOther = 65534;
    QByteArray m_folder;
    bool m_filesToo = false;
    bool m_asOther = false;
};
