#include "shell/OdtwarzanieKopiiZapasowych.h"

#include "core/DateTimeFormat.h"
#include "core/Dates.h"
#include "core/ErrorLog.h"
#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/FileHelpers.h"
#include "core/Format.h"
#include "core/ProgramInfo.h"
#include "core/ShellOpen.h"
#include "core/Settings.h"
#include "core/TextCase.h"
#include "core/TextMarkup.h"
#include "core/TextSearch.h"
#include "core/UiHooks.h"
#include "data/DataFile.h"
#include "data/DataLists.h"
#include "data/ListJournal.h"
#include "platform/AtomicFile.h"
#include "platform/FileSwap.h"
#include "net/CabFile.h"
#include "net/CabPack.h"
#include "platform/ProgramFolder.h"
#include "net/BackupArchives.h"
#include "app/CommandRegistry.h"
#include "shell/IdentityChoice.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/DockLayout.h"
#include "ui/FlatTabSet.h"
#include "ui/InputBoxes.h"
#include "ui/Notebook.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"
#include "ui/WizardButton.h"

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRadioButton>
#include <QSet>
#include <QTime>

#include <sys/stat.h>

#include <memory>

namespace {

const QString Unknown = QStringLiteral("(nieznana)");

TvqxClickableLabel *restoreLabel(QWidget *parent, const char *name, const QString &text = QString())
{
    auto *l = new TvqxClickableLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->SetCaption(text);
    SetAlign(l, alTop);
    return l;
}

// A caption with the value below it.
TvqxClickableLabel *field(QWidget *parent, const char *name, const QString &title)
{
    TvqxClickableLabel *t = restoreLabel(parent, "", title);
    t->setObjectName(QString());
    QFont bold = t->font();
    bold.setBold(true);
    t->setFont(bold);
    return restoreLabel(parent, name);
}

QCheckBox *check(QWidget *parent, const char *name, const QString &text)
{
    auto *c = new QCheckBox(text, parent);
    c->setObjectName(QString::fromLatin1(name));
    SetAlign(c, alTop);
    return c;
}

QRadioButton *restoreRadio(QWidget *parent, const char *name, const QString &text)
{
    auto *r = new QRadioButton(text, parent);
    r->setObjectName(QString::fromLatin1(name));
    SetAlign(r, alTop);
    return r;
}

int numberOr0(const QString &text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? n : 0;
}

// The folder of a file inside the packed folder, relative to it, compared and
// cut ignoring case, without leading or trailing '/' ("" for a file directly in it).
QString relativeFolder(const QString &packed, const QString &file)
{
    QString folder = QFileInfo(file).path();
    if (folder.size() >= packed.size() && SameTextIgnoringCase(QStringView(folder).left(packed.size()), packed))
        folder = folder.mid(packed.size());
    while (folder.startsWith(QLatin1Char('/')))
        folder.remove(0, 1);
    RemoveTrailingBackslash(folder);
    return folder;
}

// The end of this run after a restore: nothing of it is saved any more, a
// fresh copy (which reads the restored files) is started unless the user asked
// to end the program, and this copy ends at once.
void endAfterRestore(bool startAgain)
{
    DontSaveOnExit = true;
    if (startAgain && !ShellRun(ExecutablePath(), {QStringLiteral("/olej")}))
        UiHooks().MessageDialog(QStringLiteral(u"%Nie udało się ponownie uruchomić programu.\r\n"
                                               u"Uruchom go samodzielnie, aby pracować na odtworzonych danych."));
    UiHooks().Halt();
}

// A data file of the target that the archive brings without a journal of
// additions while one lies beside it, with the file as it was before.
struct TReplacedJournal {
    QString DataFile;
    TFileStamp Before;
};
using TReplacedJournals = QList<TReplacedJournal>;

TReplacedJournals JournalsBeforeRestore(const QString &archive, const QString &target)
{
    TCABFile cab;
    cab.CABFile = archive;
    cab.ReadContents();
    QSet<QString> names;
    for (int i = 0; i < cab.CABFileContents().Count(); ++i)
        names.insert(UpperText(cab.CABFileContents().GetEntry(i).Name));
    TReplacedJournals journals;
    for (int i = 0; i < cab.CABFileContents().Count(); ++i) {
        const QString name = cab.CABFileContents().GetEntry(i).Name;
        if (!name.endsWith(QStringLiteral(".dat"), Qt::CaseInsensitive) ||
            names.contains(UpperText(JournalNameOf(name))))
            continue;
        const QString dataFile = WithTrailingBackslash(target) + name;
        if (NameTaken(JournalNameOf(dataFile)))
            journals.append({dataFile, FileStampOf(dataFile)});
    }
    return journals;
}

// The journal of a data file the restore replaced extends the state that is
// gone: it goes, as the safety copy holds it (kept), or is put aside under a
// name of its own when no copy was made (nor of a journal beside no data
// file, which the copy does not hold). A file the restore did not replace
// (the user declined) keeps its journal.
void PutAsideReplacedJournals(const TReplacedJournals &journals, bool kept)
{
    for (const TReplacedJournal &j : journals) {
        if (FileStampOf(j.DataFile) == j.Before)
            continue;
        const QString journal = JournalNameOf(j.DataFile);
        if (!NameTaken(journal))
            continue;
        if (kept && j.Before.Exists) {
            if (RemoveJournalOfRestoredFile(j.DataFile))
                LogError(QStringLiteral(u"Usunąłem dziennik odtworzonego pliku (jest w kopii bezpieczeństwa): ") + journal);
        } else {
            QString error;
            const QString aside = KeepJournalAside(journal, error);
            LogError(aside.isEmpty() ? QStringLiteral(u"Nie udało się odłożyć dziennika odtworzonego pliku: ") + error
                                     : QStringLiteral(u"Dziennik odtworzonego pliku odłożyłem jako: ") + aside);
        }
    }
}

} // namespace

// ---- The information file and the identity backup ---------------------------------------

QString BackupInfoFileName() { return ProgramFolder() + QStringLiteral("!!kopia.vqx"); }

void ArchiveBackupInfoFile()
{
    const QString file = BackupInfoFileName();
    if (!QFileInfo::exists(file))
        return;
    QFile::rename(file, file + FormatDateTime(u"\"_\"yymmdd\"_\"hhnn\"_\"", Now()) + QStringLiteral(".log"));
}

bool BackupIdentity(const QString &folderToPack, const QString &archive)
{
    QString folder = folderToPack;
    RemoveTrailingBackslash(folder);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        RaiseError(QStringLiteral("Folder nie istnieje!\r\n") + folder);

    // A restore into the folder killed while it put the files in place is
    // finished (or undone) first: a backup takes no folder half swapped.
    for (const QString &line : FinishLeftSwaps(folder))
        LogError(line);
    QStringList found;
    FindFilesEx(&found, QStringLiteral("*.*"), folder, {}, true, true, true);
    // Neither the password file nor an older archive of this name goes in,
    // nor an information file of the same name at the folder's top (the
    // run's own takes that name in the archive).
    const QString target = QFileInfo(archive).absoluteFilePath();
    const QString info = BackupInfoFileName();
    QStringList files;
    for (const QString &f : WithoutPasswordFile(found)) {
        const QFileInfo fi(f);
        if (fi.absoluteFilePath() == target)
            continue;
        // Nor a temporary file of a data file's write (a journal fold of
        // this very program writes one on a thread of its own, and renames
        // or removes it at any moment): it holds no state of the data.
        if (IsDataFileTemporary(f))
            continue;
        if (relativeFolder(folder, f).isEmpty() && SameTextIgnoringCase(fi.fileName(), QFileInfo(info).fileName()))
            continue;
        files.append(f);
    }

    if (!UiHooks().MessageDialog(
            Format(u"Kopia zapasowa folderu %s\r\ndo spakowania w sumie %d plików.\r\nnazwa archiwum: %s\r\n"
                   u"Kontyunować?",
                   {folder, int(files.size()), archive})))
        return false;

    const QString section = QFileInfo(archive).fileName();
    WriteIniString(info, section, QStringLiteral("Dir"), folder);
    WriteIniString(info, section, QStringLiteral("Wersja"), ProgramName() + QStringLiteral(" 2007.06.14"));
    QString comment;
    InputBoxText(QStringLiteral("Komentarz do archiwum"), QStringLiteral("Wpisz komentarz"), QString(), comment);
    WriteIniString(info, section, QStringLiteral("Komentarz"), comment);

    const TDateTime start = Now();
    UiHooks().SetProgressText(QStringLiteral(u"Dodaję pliki do listy"));
    TCABFile cab;
    cab.CABFile = archive;
    cab.CABFileContents().AddEntry().Name = info;
    // Each data file goes as stored, with its journal of additions (which is
    // therefore not packed again on its own).
    TStoredFiles stored(archive);
    stored.TakeTogether(files);
    QSet<QString> journals;
    for (const QString &file : files)
        journals.insert(JournalNameOf(file));
    for (int i = 0; i < files.size(); ++i) {
        const QString &file = files.at(i);
        UiHooks().ShowProgress(i + 1, int(files.size()), file);
        // A file gone since the folder was listed (the window answered
        // meanwhile) is no longer the folder's, as a data file gone is not.
        if (journals.contains(file) || !QFileInfo::exists(file))
            continue;
        for (const QString &packed : stored.Take(file)) {
            TCABFileEntry &entry = cab.CABFileContents().AddEntry();
            entry.Name = packed;
            entry.RelPath = relativeFolder(folder, file);
        }
    }

    if (UiHooks().MessageDialog(QStringLiteral("Mocna kompresja?")))
        cab.CompressionType = typLZX;
    else if (UiHooks().MessageDialog(QStringLiteral(u"Kompresować w ogóle?")))
        cab.CompressionType = typMSZIP;
    else
        cab.CompressionType = typNone;

    UiHooks().SetProgressText(QStringLiteral(u"Kompresuję pliki..."));
    cab.ProgressText = QStringLiteral(u"Kompresuję pliki...");
    bool ok = false;
    try {
        ok = cab.Compress();
    } catch (...) {
        UiHooks().ClearProgress();
        throw;
    }
    stored.RemoveCopies();
    UiHooks().ClearProgress();
    if (!ok)
        RaiseError(QStringLiteral(u"Nie udało się wykonać kopii zapasowej!\r\n") + archive);

    const QString left =
        stored.NotTaken.isEmpty()
            ? QString()
            : QStringLiteral(u"\r\nNie ma w niej plików danych, których nie udało się odczytać w całości:\r\n") +
                  stored.NotTaken.join(QStringLiteral("\r\n"));
    UiHooks().MessageDialog((left.isEmpty() ? QStringLiteral("%") : QStringLiteral("!")) +
                            QStringLiteral(u"Wykonałem kopię zapasową.\r\n") + FileInfoText(archive) +
                            QStringLiteral("\r\n") +
                            Format(u"Kompresja z %s w %s, %s",
                                   {SizeText(cab.TotalSize(), false), SizeText(FileSizeOf(archive), false),
                                    DurationText(Now() - start)}) +
                            left);
    return true;
}

TBackupNameInfo ParseBackupArchiveName(const QString &fileName)
{
    const QString base = QFileInfo(fileName).fileName().section(QLatin1Char('.'), 0, 0);
    const QStringList fields = base.split(QLatin1Char('_'));
    const auto fieldAt = [&](int i) { return i < fields.size() ? fields.at(i) : QString(); };
    const QString date = fieldAt(2), time = fieldAt(3);
    const QDate day(numberOr0(date.mid(0, 4)), numberOr0(date.mid(4, 2)), numberOr0(date.mid(6, 2)));
    const QTime clock(numberOr0(time.mid(0, 2)), numberOr0(time.mid(2, 2)), numberOr0(time.mid(4, 2)));
    TBackupNameInfo info;
    if (fieldAt(0) == QStringLiteral("vqxKopia") && !fieldAt(1).isEmpty() && day.isValid() && clock.isValid() &&
        day.year() > 0) {
        info.Identity = fieldAt(1);
        info.Date = DateValue(day) + TimeOnly(DateTimeValue(QDateTime(day, clock)));
    }
    return info;
}

// ---- The restore ----------------------------------------------------------------------------

bool RestoreBackup()
{
    SaveAllLists();
    UnlockAllLists();
    LockAllLists();
    UnlockAllLists();
    std::unique_ptr<TeOdtwarzanieKopiiZapasowych> form(CreateForm<TeOdtwarzanieKopiiZapasowych>());
    return form->ShowModal() == mrOk;
}

void RegisterRestoreCommand()
{
    ShellCommands().RestoreBackup.Register([] { RestoreBackup(); });
}

TeOdtwarzanieKopiiZapasowych::TeOdtwarzanieKopiiZapasowych(QWidget *parent) : TVqxForm(parent)
{
    setWindowTitle(QStringLiteral(u"Odtwarzanie kopii zapasowej"));
    resize(560, 420);

    ts = new TvqxTabSetFlat(this);
    ts->setObjectName(QStringLiteral("ts"));
    SetAlign(ts, alTop);

    const TWizardButtonStrip buttons = AddWizardButtonStrip(this, QStringLiteral("vqxDalejWsteczButton2"),
                                                            QStringLiteral("vqxDalejWsteczButton1"));
    vqxDalejWsteczButton2 = buttons.Next;
    vqxDalejWsteczButton1 = buttons.Back;

    nb = new TNotebook(this);
    nb->setObjectName(QStringLiteral("nb"));
    SetAlign(nb, alClient);

    // Page 0: the archive.
    QWidget *page = nb->AddPage(QStringLiteral(u"Kopia|Wybór pliku kopii zapasowej"));
    page->setContentsMargins(10, 10, 10, 10);
    new TDockLayout(page);
    lbPlik = field(page, "lbPlik", QStringLiteral(u"Plik kopii zapasowej:"));
    lbPlik->SetOnClick([this] { lbPlikClick(); });
    lbLokalizacja = field(page, "lbLokalizacja", QStringLiteral(u"Lokalizacja:"));
    lbDataPliku = field(page, "lbDataPliku", QStringLiteral(u"Data pliku:"));
    lbObjetosc = field(page, "lbObjetosc", QStringLiteral(u"Objętość:"));
    lbDataWykonania = field(page, "lbDataWykonania", QStringLiteral(u"Kopia wykonana:"));
    lbTozsamosc = field(page, "lbTozsamosc", QStringLiteral(u"Tożsamość w kopii:"));
    lbBiezacaTozsamosc = field(page, "lbBiezacaTozsamosc", QStringLiteral(u"Bieżąca tożsamość:"));
    lbFolderTozsamosci = field(page, "lbFolderTozsamosci", QStringLiteral(u"Folder tożsamości:"));
    lbFolderBiezacejTozsamosci =
        field(page, "lbFolderBiezacejTozsamosci", QStringLiteral(u"Folder bieżącej tożsamości:"));

    // Page 1: the target.
    page = nb->AddPage(QStringLiteral(u"Cel|Wybór miejsca odtworzenia"));
    page->setContentsMargins(10, 10, 10, 10);
    new TDockLayout(page);
    restoreLabel(page, "lbGdzie", QStringLiteral(u"Gdzie odtworzyć dane z kopii zapasowej?"));
    rbDoFolderuTozsamosci =
        restoreRadio(page, "rbDoFolderuTozsamosci", QStringLiteral(u"Do folderu tożsamości, z której pochodzi kopia"));
    rbDoInnegoFolderu = restoreRadio(page, "rbDoInnegoFolderu", QStringLiteral(u"Do innego folderu"));
    rbDoFolderuTozsamosci->setChecked(true);
    ConnectGuarded(rbDoFolderuTozsamosci, &QRadioButton::clicked, this, [this] { rbFolderClick(); });
    ConnectGuarded(rbDoInnegoFolderu, &QRadioButton::clicked, this, [this] { rbFolderClick(); });
    bWybierzFolder = new TvqxColorButton(bkCustom, page);
    bWybierzFolder->setObjectName(QStringLiteral("bWybierzFolder"));
    bWybierzFolder->setText(QStringLiteral(u"Wybierz folder..."));
    bWybierzFolder->setFixedSize(150, bWybierzFolder->sizeHint().height() + 4);
    SetAlign(bWybierzFolder, alTop);
    bWybierzFolder->SetOnClick([this] { bWybierzFolderClick(); });
    lbFolder = field(page, "lbFolder", QStringLiteral(u"Folder docelowy:"));
    lbPlikiwFolderze = field(page, "lbPlikiwFolderze", QStringLiteral(u"Zawartość folderu:"));

    // Page 2: the summary.
    page = nb->AddPage(QStringLiteral(u"Odtwarzanie|Podsumowanie"));
    page->setContentsMargins(10, 10, 10, 10);
    new TDockLayout(page);
    lbOK_Skad = field(page, "lbOK_Skad", QStringLiteral(u"Skąd:"));
    lbOK_Dokad = field(page, "lbOK_Dokad", QStringLiteral(u"Dokąd:"));
    cbZrobKopieDanychwProgramie = check(page, "cbZrobKopieDanychwProgramie",
                                        QStringLiteral(u"Najpierw zrób kopię zapasową bieżących danych"));
    cbZrobKopieDanychwFolderze = check(page, "cbZrobKopieDanychwFolderze",
                                       QStringLiteral(u"Zrób kopię awaryjną plików danych w folderze docelowym"));
    cbAutomatycznieZastepuj =
        check(page, "cbAutomatycznieZastepuj", QStringLiteral(u"Zastępuj pliki bez pytania"));
    cbZamknijProgram = check(page, "cbZamknijProgram", QStringLiteral(u"Zakończ program po odtworzeniu danych"));

    ts->SetNotebook(nb);
    vqxDalejWsteczButton2->SetTabSetFlat(ts);
    vqxDalejWsteczButton1->SetTabSetFlat(ts);
    vqxDalejWsteczButton2->SetOnDalej(
        [this](int pageIndex, TvqxDAlejWstecz, bool &allow) { vqxDalejWsteczButton2Dalej(pageIndex, allow); });
    vqxDalejWsteczButton2->SetOnAfterFastEnd([this] { vqxDalejWsteczButton2AfterFastEnd(); });
    FormCreate();
}

void TeOdtwarzanieKopiiZapasowych::FormCreate() { ts->SetTabIndex(0); }

void TeOdtwarzanieKopiiZapasowych::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        GuardedCall([this] { FormShow(); });
    }
}

void TeOdtwarzanieKopiiZapasowych::FormShow()
{
    lbBiezacaTozsamosc->SetCaption(CurrentIdentityName);
    lbFolderTozsamosci->SetCaption(IdentitiesRootFolder);
    lbFolderBiezacejTozsamosci->SetCaption(CurrentIdentityFolder);
    lbPlikClick();
}

void TeOdtwarzanieKopiiZapasowych::ClearArchiveLabels()
{
    m_archive.clear();
    m_identity.clear();
    m_archiveIsCurrent = false;
    lbPlik->SetCaption(QStringLiteral("(nie wybrano)|wybierz"));
    for (TvqxClickableLabel *l : {lbLokalizacja, lbDataPliku, lbObjetosc, lbDataWykonania, lbTozsamosc})
        l->SetCaption(QString());
}

void TeOdtwarzanieKopiiZapasowych::lbPlikClick()
{
    const QString file = UiHooks().AskOpenFileName(
        QStringLiteral(u"Odtwórz kopię zapasową"), BackupFolder() + QStringLiteral("vqxKopia*.cab"),
        QStringLiteral(u"Pliki archiwum CAB|*.cab|Pliki VQX|*.vqx|Inne pliki|*.*"));
    if (file.isEmpty()) {
        ClearArchiveLabels();
        return;
    }
    m_archive = file;
    const QFileInfo info(file);
    lbPlik->SetCaption(file + QStringLiteral("|inny"));
    lbLokalizacja->SetCaption(WithTrailingBackslash(info.path()));
    lbDataPliku->SetCaption(FormatDateLong(FileDateTimeOf(file)));
    lbObjetosc->SetCaption(SizeText(FileSizeOf(file), true));

    const TBackupNameInfo parsed = ParseBackupArchiveName(file);
    m_identity = parsed.Identity;
    if (parsed.Date != 0) {
        lbDataWykonania->SetCaption(FormatDateTimeAbbrev(parsed.Date));
        lbTozsamosc->SetCaption(m_identity);
    } else {
        lbDataWykonania->SetCaption(Unknown);
        lbTozsamosc->SetCaption(Unknown);
    }
    m_archiveIsCurrent = !m_identity.isEmpty() && FileNameSafeText(m_identity) == FileNameSafeText(CurrentIdentityName);
}

void TeOdtwarzanieKopiiZapasowych::bWybierzFolderClick()
{
    const QString chosen = UiHooks().AskFolder(
        m_otherFolder.isEmpty() ? CurrentIdentityFolder : m_otherFolder, QStringLiteral("Wybierz folder"));
    if (chosen.isEmpty())
        return;
    m_otherFolder = WithTrailingBackslash(chosen);
    rbDoInnegoFolderu->setChecked(true);
    rbFolderClick();
}

void TeOdtwarzanieKopiiZapasowych::rbFolderClick()
{
    m_target.clear();
    if (rbDoFolderuTozsamosci->isChecked()) {
        if (!m_identity.isEmpty())
            m_target = WithTrailingBackslash(IdentityFolder(m_identity));
    } else if (!m_otherFolder.isEmpty() && QFileInfo(m_otherFolder).isDir()) {
        m_target = m_otherFolder;
    }
    if (m_target.isEmpty()) {
        lbFolder->SetCaption(QStringLiteral("(brak)"));
        lbPlikiwFolderze->SetCaption(QStringLiteral("-"));
        return;
    }
    lbFolder->SetCaption(m_target);
    const QFileInfoList files = QDir(m_target).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    qint64 total = 0;
    for (const QFileInfo &f : files)
        total += f.size();
    lbPlikiwFolderze->SetCaption(
        Format(u"ilość plików: %d, rozmiar: %s", {int(files.size()), SizeText(total, true)}));
}

void TeOdtwarzanieKopiiZapasowych::vqxDalejWsteczButton2Dalej(int page, bool &allow)
{
    allow = true;
    if (page == 0) {
        if (m_archive.isEmpty() || !QFileInfo(m_archive).isFile())
            RaiseError(QStringLiteral(u"Wybierz plik kopii zapasowej, który chcesz odtworzyć!"));
        rbFolderClick();
    } else if (page == 1) {
        if (m_target.isEmpty() || !QFileInfo(m_target).isDir())
            RaiseError(QStringLiteral(u"Nie podano lokalizacji dla plików!\r\n"
                                      u"Wybierz folder, do którego wypakować pliki!\r\n"
                                      u"Folder musi istnieć na dysku."));
        lbOK_Skad->SetCaption(m_archive);
        lbOK_Dokad->SetCaption(m_target);
        m_targetIsCurrent = SameTextIgnoringCase(WithTrailingBackslash(m_target),
                                                 WithTrailingBackslash(CurrentIdentityFolder));
        cbZrobKopieDanychwProgramie->setChecked(m_targetIsCurrent);
        cbAutomatycznieZastepuj->setChecked(m_targetIsCurrent);
        cbZrobKopieDanychwFolderze->setChecked(!m_targetIsCurrent);
        cbZamknijProgram->setChecked(m_archiveIsCurrent);
    }
}

void TeOdtwarzanieKopiiZapasowych::vqxDalejWsteczButton2AfterFastEnd()
{
    const bool backupFirst = cbZrobKopieDanychwProgramie->isChecked();
    const bool emergencyFirst = cbZrobKopieDanychwFolderze->isChecked();
    // Refused before anything is asked: a "Tak" is never followed by a "no".
    if (!backupFirst && !emergencyFirst && cbAutomatycznieZastepuj->isChecked())
        RaiseError(QStringLiteral(u"Nie mogę wypakować plików bez zrobienia kopii zapasowej!\r\n"
                                  u"Takie działanie może zniszczyć ważne dane."));
    // The question tells what the ticked copies keep of the data replaced.
    QString replaced;
    if (backupFirst && emergencyFirst)
        replaced = QStringLiteral(u"Najpierw zostanie wykonana kopia zapasowa bieżących danych i kopia awaryjna "
                                  u"plików danych w folderze docelowym, potem dotychczasowe dane zostaną zastąpione "
                                  u"danymi z kopii.");
    else if (backupFirst)
        replaced = QStringLiteral(u"Najpierw zostanie wykonana kopia zapasowa bieżących danych, potem dotychczasowe "
                                  u"dane zostaną zastąpione danymi z kopii.");
    else if (emergencyFirst)
        replaced = QStringLiteral(u"Najpierw zostanie wykonana kopia awaryjna plików danych w folderze docelowym, "
                                  u"potem dotychczasowe dane zostaną zastąpione danymi z kopii.");
    else
        replaced = QStringLiteral(u"Dotychczasowe dane zostaną BEZPOWROTNIE ZNISZCZONE.");
    // Both questions destroy what the folder holds on "Tak": Enter answers "Nie".
    if (!AskDefaultNo(QStringLiteral(u"Czy na pewno odtworzyć tę kopię zapasową? ") + replaced +
                      QStringLiteral(u"\r\nOdtwarzania kopii zapasowej należy używać WYŁĄCZNIE wtedy, gdy nie ma "
                                     u"żadnych danych na dysku.")))
        return;
    LogError(QStringLiteral("Odtwarzanie danych z pliku ") + m_archive + QStringLiteral(" do folderu ") + m_target);
    // An earlier restore into the folder killed while it put the files in
    // place is finished (or undone) first, so that the copies made below
    // hold one state of the folder.
    for (const QString &line : FinishLeftSwaps(m_target))
        LogError(line);

    // Whether a copy made here holds the journals of additions now beside the
    // target's data files.
    bool journalsKept = false;
    if (emergencyFirst) {
        QStringList dataFiles;
        FindFiles(&dataFiles, QStringLiteral("*.dat"), m_target);
        dataFiles = WithoutPasswordFile(dataFiles);
        if (!dataFiles.isEmpty()) {
            const QString copy = m_target + QStringLiteral("vqx_KopiaAwaryjna.cab");
            // An emergency copy left by an earlier restore stops this one
            // (with the pack routine's own message): it is never replaced.
            // Each data file goes with its journal, as stored.
            QStringList notTaken;
            if (!PackStoredFilesToCab(dataFiles, copy, false, notTaken))
                RaiseError(QStringLiteral(u"Nie udało się spakować plików!\r\nFolder: ") + m_target +
                           QStringLiteral("\r\nPlik kopii: ") + copy);
            if (!notTaken.isEmpty()) {
                // A copy without some of them would let the restore destroy them.
                QFile::remove(copy);
                RaiseError(QStringLiteral(u"Nie udało się spakować plików!\r\nFolder: ") + m_target +
                           QStringLiteral(u"\r\nNie udało się odczytać w całości:\r\n") +
                           notTaken.join(QStringLiteral("\r\n")));
            }
        }
        journalsKept = true;
    }
    // The regular backup holds the current identity's data files with their
    // journals. The question promised it: without it whole nothing is restored.
    if (backupFirst) {
        if (!MakeBackup(false, true, false, true, true))
            RaiseError(QStringLiteral(u"Nie udało się wykonać kopii zapasowej bieżących danych!\r\n"
                                      u"Kopia zapasowa nie została odtworzona; dane pozostały bez zmian."));
        if (m_targetIsCurrent)
            journalsKept = true;
    }
    UnlockAllLists();

    if (!AskDefaultNo(QStringLiteral(u"Czy wypakować wszystkie pliki z kopii zapasowej?\r\n"
                                     u"Plik kopii zapasowej: ") +
                      m_archive + QStringLiteral(u"\r\nFolder docelowy: ") + m_target +
                      QStringLiteral(u"\r\nFolder bieżącej tożsamości: ") + CurrentIdentityFolder))
        return;
    if (!QFileInfo(m_archive).isFile() || !QFileInfo(m_target).isDir()) {
        // Nothing is written then: the unpack routine stops with its message.
        UnpackCab(m_archive, m_target, cbAutomatycznieZastepuj->isChecked(), true);
        return;
    }
    // From here on files may change on disk: the lists still in memory must
    // never be saved over them, whatever happens.
    m_restored = true;
    const bool dontSaveBefore = DontSaveOnExit;
    DontSaveOnExit = true;
    const TReplacedJournals journals = JournalsBeforeRestore(m_archive, m_target);
    // The files are put in place all together or not at all: a restore
    // stopped (Esc) or failing leaves the folder's files as they were, and
    // the program goes on with its lists; the wizard stays on its page.
    const auto nothingWritten = [&] {
        m_restored = false;
        DontSaveOnExit = dontSaveBefore;
    };
    bool written = false;
    try {
        // Data files are the owner's alone (or the group's of a shared folder).
        UnpackCab(m_archive, m_target, cbAutomatycznieZastepuj->isChecked(), true, PrivateFileMode(m_target),
                  &written);
    } catch (const EVqxIntBreak &) {
        nothingWritten();
        LogError(QStringLiteral(u"Przerwano odtwarzanie danych z pliku ") + m_archive + QStringLiteral(" do folderu ") +
                 m_target + QStringLiteral(u"; pliki folderu pozostały bez zmian"));
        RaiseError(QStringLiteral(u"Przerwano odtwarzanie kopii zapasowej.\r\nPliki w folderze docelowym pozostały "
                                  u"bez zmian.\r\nFolder: ") +
                   m_target);
    } catch (const Exception &e) {
        LogError(QStringLiteral("ERR: ") + WithoutMessageMarkers(e.Message()));
        UiHooks().MessageDialog(QStringLiteral("%") + e.Message());
    }
    if (!written) {
        // Told by the unpacking already.
        nothingWritten();
        RaiseUserAbort();
    }
    PutAsideReplacedJournals(journals, journalsKept);
    endAfterRestore(!cbZamknijProgram->isChecked());
}
