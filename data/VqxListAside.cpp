#include "data/VqxList.h"

#include "core/ErrorLog.h"
#include "core/Exceptions.h"
#include "core/ShellOpen.h"
#include "core/UiHooks.h"
#include "data/DataFile.h"
#include "data/LogLinesWhenDurable.h"
#include "data/VqxListInternal.h"
#include "data/VqxStream.h"
#include "platform/AtomicFile.h"

#include <QFileInfo>

// What a list keeps in files of its own beside its data file (unsaved
// changes before a read again, the original of a partial read, what a
// failed save built) and the count of the changes set aside; the failures
// of saves gathered for a step's one message; the last data-file error.

namespace {

quint64 g_unsavedSetAside = 0;
TSaveFailuresGathered *g_saveFailuresGathered = nullptr;
QString g_lastErrorText;
quint64 g_saveFailuresTold = 0;

} // namespace

void TellOrGatherForTheStep(const QString &text)
{
    ++g_saveFailuresTold;
    if (!g_saveFailuresGathered) {
        UiHooks().MessageDialog(text);
        return;
    }
    g_saveFailuresGathered->Texts << (text.startsWith(u'!') ? text.mid(1) : text);
}

quint64 UnsavedChangesSetAsideCount() { return g_unsavedSetAside; }
quint64 SaveFailuresToldCount() { return g_saveFailuresTold; }

TSaveFailuresGathered::TSaveFailuresGathered() : m_outer(g_saveFailuresGathered) { g_saveFailuresGathered = this; }
TSaveFailuresGathered::~TSaveFailuresGathered() { g_saveFailuresGathered = m_outer; }

QString DataLastErrorText() { return g_lastErrorText; }
void SetDataLastErrorText(const QString &text) { g_lastErrorText = text; }

bool tVqxList::SetAsideUnsavedChanges()
{
    const QString side = SideFileNameOf(FileName, QStringLiteral(u"niezapisane"));
    tVqxStream stream;
    QString error;
    bool written = false;
    try {
        SaveDataImage(stream);
        written = CreateSideFile(side, stream.TakeBytes(), &error);
    } catch (const Exception &e) {
        error = e.Message();
    }
    if (written) {
        ++g_unsavedSetAside;
        // The changes are in no list now: the log does not tell them.
        DropLogLinesOfList(*this);
        LogError(QStringLiteral(u"Niezapisane zmiany przed ponownym odczytem: ") + side);
        TellSaveFailure(QStringLiteral(u"!Plik danych %1 został zmieniony przez inny program.\r\n"
                                        u"Twoje niezapisane zmiany zachowałem w osobnym pliku:\r\n%2\r\n"
                                        u"Teraz wczytam dane z pliku na nowo.")
                             .arg(FileName, side));
        return true;
    }
    // Nothing is dropped: this copy keeps its data, and the file as it is now
    // counts as read, so the question does not come back at every step.
    LogError(QStringLiteral(u"Nie udało się zachować niezapisanych zmian: ") + side + QLatin1Char('\t') + error);
    TellSaveFailure(QStringLiteral(u"!Plik danych %1 został zmieniony przez inny program.\r\n"
                                    u"Nie udało się zachować Twoich niezapisanych zmian w osobnym pliku, więc dane nie "
                                    u"zostały wczytane na nowo.\r\n%2")
                         .arg(FileName, error));
    TakeFileStamp(FileStampOf(FileName));
    return false;
}

bool tVqxList::KeepOriginalOfPartialRead(const QString &fileName, QString &error)
{
    if (!m_partialOriginalPending || fileName != FileName || !QFileInfo::exists(fileName))
        return true;
    QByteArray bytes;
    if (ReadWholeFile(fileName, bytes, &error) != TReadResult::Read)
        return false;
    const QString copy = SideFileNameOf(fileName, QStringLiteral(u"oryginał"));
    if (!CreateSideFile(copy, bytes, &error))
        return false;
    m_partialOriginalPending = false;
    LogError(QStringLiteral(u"Oryginał częściowo odczytanego pliku: ") + copy);
    UiHooks().MessageDialog(QStringLiteral(u"*%Plik danych %1 został odczytany tylko częściowo.\r\nZanim go zapiszę, "
                                           u"zachowałem jego oryginalną postać w pliku:\r\n%2")
                                .arg(fileName, copy));
    return true;
}

void tVqxList::ReportSaveFailure(const QString &fileName, const QByteArray &built, const QString &message)
{
    SetDataLastErrorText(message);
    QString refused;
    if (!WriteSideFile(fileName + QStringLiteral(".err"), built, &refused))
        LogError(refused);
    LogError(QStringLiteral(u"Nie udało się zapisać pliku ") + fileName + QLatin1Char('\t') + message);
    TellSaveFailure(QStringLiteral(u"Niestety, zapisanie danych nie było możliwe.\r\nZerknij do Działu Pomocy "
                                           u"Technicznej na ") +
                            MakerSiteAddress() +
                            QStringLiteral(u", aby dowiedzieć się więcej.\r\nZapisywany plik: ") + fileName +
                            QStringLiteral(u"\r\nKomunikat błędu: ") + message);
}
