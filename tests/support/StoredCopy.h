#pragma once
// A list as the next start of the program would read it from its data file
// and the journal of additions beside it. The files are read through hard
// links in a folder of their own beside them (the same disk, the same files),
// so that the live list and its files stay as they are, whatever the read
// does with the links (it folds the journal in and writes the file whole).
// The live list lets go of its lock for the read (the lock is on the file,
// which the links share) and takes it again. Headers only: a test binary
// that uses it links the data layer.
#include "data/ListJournal.h"
#include "data/VqxList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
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
