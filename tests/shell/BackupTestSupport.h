#pragma once
// A temporary program folder with identities for the backup, identity and
// find-my-data tests: the identities folder program/dane/ with the current
// identity "Firma" (marker file, a few data files, its shared settings file),
// the clock fixed at 14-06-2007 12:00:00, and the shell tests' launcher that
// records the programs the shell would start.
#include "core/Settings.h"
#include "data/ClassRegistry.h"
#include "data/DataLists.h"
#include "data/GenericItems.h"
#include "data/VqxList.h"
#include "ShellTestSupport.h"
#include "net/CabFile.h"
#include "support/FixedClock.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <gtest/gtest.h>


class TIdentityFixture : public ::testing::Test {
protected:
    TIdentityFixture()
    {
        RegisterListClasses();
        RegisterGenericClasses();
        IdentitiesRootFolder = tmp.Program() + QStringLiteral("dane/");
        AddIdentity(QStringLiteral("Firma"));
        CurrentIdentityName = QStringLiteral("Firma");
        CurrentIdentityFolder = IdentitiesRootFolder + QStringLiteral("Firma/");
        WriteData(QStringLiteral("Firma/Faktury.dat"), QByteArray(300, 'f'));
        WriteData(QStringLiteral(u"Firma/Kontrahenci.dat"), QByteArray(250, 'k'));
        WriteData(QStringLiteral("Firma/Archiwum Faktur.dat"), QByteArray(220, 'a')); // an archive kind
        WriteData(QStringLiteral("Firma/vqx.ini"), QByteArray("[Opcje]\r\n"));
        tmp.WriteFile(QStringLiteral("program/banki.dat"), QByteArray(210, 'b')); // a dictionary kind
    }
    ~TIdentityFixture() override
    {
        DontSaveOnExit = false;
        FreeRetiredObjects();
    }

    // A folder below the identities folder with its marker file.
    QString AddIdentity(const QString &name)
    {
        const QString folder = IdentitiesRootFolder + name + QLatin1Char('/');
        QDir().mkpath(folder);
        QFile marker(folder + QStringLiteral(u"tożsamość.dat"));
        EXPECT_TRUE(marker.open(QIODevice::WriteOnly));
        marker.write("Utworzono: 1 czerwca 2007\r\n");
        return folder;
    }
    // Writes a file below the identities folder.
    QString WriteData(const QString &relative, const QByteArray &bytes)
    {
        return tmp.WriteFile(QStringLiteral("program/dane/") + relative, bytes);
    }
    static QByteArray Read(const QString &path) { return TTempProgramFolder::ReadFile(path); }

    // The names inside an archive, sorted.
    static QStringList ArchiveNames(const QString &archive)
    {
        TCABFile cab;
        cab.CABFile = archive;
        cab.ReadContents();
        QStringList names;
        for (int i = 0; i < cab.CABFileContents().Count(); ++i)
            names << cab.CABFileContents().GetEntry(i).Name;
        names.sort();
        return names;
    }
    // The files of a folder (not its sub-folders) with their bytes.
    static QMap<QString, QByteArray> FilesOf(const QString &folder)
    {
        QMap<QString, QByteArray> files;
        for (const QFileInfo &f : QDir(folder).entryInfoList(QDir::Files))
            files.insert(f.fileName(), Read(f.filePath()));
        return files;
    }

    TTempProgramFolder tmp;
    ScopedFixedClock clock{2007, 6, 14, 12, 0, 0};
    TShellRecordingLauncher launcher;
};
