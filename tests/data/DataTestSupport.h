#pragma once
// Helpers of the data-layer tests: byte literals, golden files, a fixed
// scrambler and hooks that record the messages shown.
#include "core/Scrambler.h"
#include "core/UiHooks.h"
#include "data/GenericItems.h"
#include "data/GenericSlotAccess.h"
#include "data/VqxList.h"
#include "data/VqxStream.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <initializer_list>

inline QByteArray Bytes(std::initializer_list<int> bytes)
{
    QByteArray out;
    for (int b : bytes)
        out.append(char(b));
    return out;
}

// A golden file of the tests of a folder (tests/<folder>/data/<name>).
inline QString GoldenPath(const QString &name, QStringView folder = u"data")
{
    return QStringLiteral(MORWEK_TESTS_DIR "/") + folder.toString() + QStringLiteral("/data/") + name;
}

inline QByteArray ReadGolden(const QString &name)
{
    QFile f(GoldenPath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Compares bytes with a golden file. With MORWEK_UPDATE_GOLDEN=1 in the
// environment a missing golden file is written instead (then check it by hand).
inline void ExpectGolden(const QString &name, const QByteArray &bytes, QStringView folder = u"data")
{
    QFile f(GoldenPath(name, folder));
    if (!f.exists() && qEnvironmentVariableIntValue("MORWEK_UPDATE_GOLDEN") == 1) {
        QDir().mkpath(QFileInfo(f).absolutePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return;
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "missing golden file " << name.toStdString();
    EXPECT_EQ(f.readAll().toHex(' ').toStdString(), bytes.toHex(' ').toStdString()) << name.toStdString();
}

// Fixes the scrambler's random shift so scrambled bytes repeat.
class FixedScrambler {
public:
    FixedScrambler() { SetScrambleRandomSource([](int n) { return 5 % n; }); }
    ~FixedScrambler() { SetScrambleRandomSource({}); }
};

// Records every message; answers with a fixed reply.
class RecordingHooks : public THeadlessUiHooks {
public:
    RecordingHooks() { m_previous = InstallUiHooks(this); }
    ~RecordingHooks() override { InstallUiHooks(m_previous); }
    bool MessageDialog(const QString &text) override
    {
        Messages << text;
        return Reply;
    }
    QStringList Messages;
    bool Reply = false;

private:
    TUiHooks *m_previous = nullptr;
};

// The bytes an object writes.
inline QByteArray SavedBytes(const TVqxPersistent &object)
{
    tVqxStream s;
    object.SaveToStream(s);
    return s.TakeBytes();
}

// The bytes of an object record.
inline QByteArray RecordBytes(const TVqxPersistent *object)
{
    tVqxStream s;
    s.WriteObject(object, nullptr);
    return s.TakeBytes();
}

// Plain generic items named by their first text, as the journal and commit
// tests write them: one appended to list, and the names a list or a file
// alone (read without its journal) holds, in order.
inline TvqxGenericItem *AddPlainItem(tVqxList &list, const QString &name)
{
    auto *item = new TvqxGenericItem;
    NumberedSlots(*item).SetStr(0, name);
    list.Add(item);
    return item;
}

inline QStringList PlainNames(tVqxList &list)
{
    QStringList names;
    for (qsizetype i = 0; i < list.Count(); ++i)
        names << NumberedSlots(*static_cast<TvqxGenericItem *>(list.GetItem(i))).GetStr(0);
    return names;
}

// The bytes of a data file of plain items of these names, as the list
// writes it.
inline QByteArray PlainFileBytes(const QStringList &names)
{
    tVqxGenericLIst list;
    for (const QString &name : names) {
        auto *item = new TvqxGenericItem;
        NumberedSlots(*item).SetStr(0, name);
        list.AddRaw(item);
    }
    tVqxStream image;
    list.SaveDataImage(image);
    return image.TakeBytes();
}

inline QStringList PlainNamesInFileAlone(const QString &fileName)
{
    tVqxGenericLIst read;
    read.LoadFromFile(fileName, false);
    QStringList names;
    for (qsizetype i = 0; i < read.RawCount(); ++i)
        names << NumberedSlots(*static_cast<TvqxGenericItem *>(read.GetItem(i))).GetStr(0);
    return names;
}
