#pragma once
// A list as the next start of the program would read it from its data file
// and the journal of additions beside it; and a list's file as another copy
// of the program stores it. The files are read through hard
// links in a folder of their own beside them (the same disk, the same files),
// so that the live list and its files stay as they are, whatever the read
// does with the links (it folds the journal in and writes the file whole).
// The live list lets go of its lock for the read (the lock is on the file,
// which the links share) and takes it again. Headers only: a test binary
// that uses it links the data layer.
#include "data/ListJournal.h"
#include "data/ListReread.h"
#include "data/VqxList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <unistd.h>

inline std::unique_ptr<tVqxList> ReadStoredCopy(tVqxList &live)
{
    auto copy = std::make_unique<tVqxList>();
    const bool locked = live.Locked;
    live.Unlock();
    const QFileInfo file(live.FileName);
    QTemporaryDir folder(file.absolutePath() + QStringLiteral("/.odczyt-XXXXXX"));
    if (folder.isValid()) {
        for (const QString &name : {live.FileName, JournalNameOf(live.FileName)})
            if (QFileInfo::exists(name) &&
                ::link(QFile::encodeName(name).constData(),
                       QFile::encodeName(folder.filePath(QFileInfo(name).fileName())).constData()) != 0)
                ADD_FAILURE() << "cannot link " << name.toStdString();
        copy->FileName = folder.filePath(file.fileName());
        copy->Kind = live.Kind;
        copy->Unloaded = 1;
        copy->Count();
        // The copy is read; its objects do not need the files any more.
        copy->FileName.clear();
    } else {
        ADD_FAILURE() << "no folder for the stored copy beside " << live.FileName.toStdString();
    }
    if (locked)
        live.Relock();
    return copy;
}

// Another copy of the program stores the list's file: it reads the file
// with the journal beside it, makes its change and writes the file whole,
// the journal folded in.
inline void AnotherCopyStores(tVqxList *list, const std::function<void(tVqxList &)> &change)
{
    QTemporaryDir folder;
    const QString name = QFileInfo(list->FileName).fileName();
    for (const QString &file : {list->FileName, JournalNameOf(list->FileName)})
        if (QFileInfo::exists(file)) {
            ASSERT_TRUE(QFile::copy(file, folder.filePath(QFileInfo(file).fileName())));
        }
    const QString written = folder.filePath(QStringLiteral("zapisany.dat"));
    {
        tVqxList copy;
        copy.FileName = folder.filePath(name);
        copy.Kind = list->Kind;
        copy.Unloaded = 1;
        copy.Count();
        change(copy);
        ASSERT_TRUE(copy.SaveToFile(written, false));
        copy.Unlock();
        copy.FileName.clear();
    }
    QFile::remove(JournalNameOf(list->FileName));
    ASSERT_TRUE(QFile::remove(list->FileName));
    ASSERT_TRUE(QFile::rename(written, list->FileName));
    ASSERT_TRUE(StoredStateChangedByOthers(*list));
}
