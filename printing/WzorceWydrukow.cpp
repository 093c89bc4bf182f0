/*
 * Lists the print templates of a folder, previews the selected one, prints it and edits it.
 * ListItem puts each file's full path between the Z markers of its list entry, and lbWzorceClick
 * reads it back into m_path, from which preview, printing and editing all work. A change of the
 * list or of its selection therefore has to be followed by lbWzorceClick. A file's encoding is
 * chosen by its name alone, by the same test for reading and writing. After an edit the list is
 * built again, since the edited file may no longer belong in it.
 */
#include "printing/WzorceWydrukow.h"

#include "core/Cp1250.h"
#include "core/ErrorRoutines.h"
#include "core/FileHelpers.h"
#include "core/TextMarkup.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"
#include "app/PrintTemplates.h"
#include "app/CommandRegistry.h"
#include "ui/ClickableLabel.h"
#include "ui/DockLayout.h"
#include "ui/FormPlacement.h"
#include "ui/HtmlListBox.h"
#include "ui/InputBoxes.h"
#include "ui/MenuItem.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>

namespace {

const QString UserPrefix = QStringLiteral("moj_");
const QString UserPrefixPl = QStringLiteral(u"mój_");

// Both spellings count, in either case of letters: "MOJ_wzorzec_a.vqx" is a user's copy too. This
// is a wider test than IsUtf8Template, which a "moj_" file does not pass.
bool IsUserCopy(const QString &fileName)
{
    return fileName.startsWith(UserPrefix, Qt::CaseInsensitive) ||
           fileName.startsWith(UserPrefixPl, Qt::CaseInsensitive);
}

// The user's "mój_" copies are UTF-8, every other template Windows-1250.
bool IsUtf8Template(const QString &fileName) { return fileName.startsWith(UserPrefixPl, Qt::CaseInsensitive); }

// The name decides the decoding and the content is not examined, so renaming a file from "moj_" to
// "mój_" without converting it would garble its Polish letters.
QString ReadTemplateText(const QString &path)
{
    QByteArray bytes;
    if (ReadWholeFile(path, bytes) != TReadResult::Read)
        RaiseError(QStringLiteral(u"Nie mogę odczytać pliku wzorca!\r\n") + path);
    return IsUtf8Template(QFileInfo(path).fileName()) ? QString::fromUtf8(bytes) : DecodeCp1250(bytes);
}

void WriteTemplateText(const QString &path, const QString &text)
{
    if (!IsUtf8Template(QFileInfo(path).fileName())) {
        SaveTextFile(path, text);
        return;
    }
    QString body = text;
    // Going to LF first keeps a CR LF already in the text from becoming CR CR LF: "a\r\nb\nc"
    // turns into "a\nb\nc" and then "a\r\nb\r\nc".
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
    QString error;
    if (!WriteFileAtomically(path, body.toUtf8() + "\r\n", &error))
        RaiseError(QStringLiteral(u"Nie mogę zapisać pliku ") + path + QStringLiteral("\r\n") + error);
}

// For "/p/moj_wzorzec_a.vqx" the entry shows "moj_a" in bold with "/p/" below it. The shown name
// has lost its extension and "wzorzec_", so it cannot lead back to the file; the path between the
// Z markers does that.
QString ListItem(const QString &path)
{
    const QFileInfo info(path);
    QString name = info.fileName();
    if (name.endsWith(QStringLiteral(".vqx"), Qt::CaseInsensitive))
        name.chop(4);
    name.remove(QStringLiteral("wzorzec_"), Qt::CaseInsensitive);
    return QStringLiteral("<b>") + EscapeMarkup(name) + QStringLiteral("</b><br>") +
           EscapeMarkup(info.absolutePath() + u'/') + QStringLiteral("<Z>") + path + QStringLiteral("</Z>");
}

} // namespace

QStringList ListedTemplates(const QString &folder)
{
    const QStringList files =
        QDir(folder).entryList({QStringLiteral("*.vqx")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    QStringList templates;
    for (const QString &file : files)
        if (file.contains(QStringLiteral("wzorzec"), Qt::CaseInsensitive))
            templates << file;
    QStringList listed;
    for (const QString &file : std::as_const(templates)) {
        // A user's copy is listed without a further check, so a "moj_" and a "mój_" copy of one
        // template both appear. With "wzorzec_a.vqx" and "moj_wzorzec_a.vqx" in the folder, only
        // the second is listed.
        if (!IsUserCopy(file)) {
            const auto replaced = [&](const QString &other) {
                return other.compare(UserPrefix + file, Qt::CaseInsensitive) == 0 ||
                       other.compare(UserPrefixPl + file, Qt::CaseInsensitive) == 0;
            };
            if (std::any_of(templates.cbegin(), templates.cend(), replaced))
                continue;
        }
        listed << QDir(folder).filePath(file);
    }
    listed.sort();
    return listed;
}

void SaveEditedTemplate(const QString &path, const QString &text)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath() + u'/';
    // On the first edit the file itself is renamed to the backup, so nothing exists under path
    // until WriteTemplateText creates it again. On later edits the backup is found, the rename is
    // skipped and the file is overwritten in place.
    const QString backup = folder + QStringLiteral("kopia ") + info.fileName();
    // The first backup stays: a later edit does not replace it.
    if (!QFile::exists(backup) && !QFile::rename(path, backup))
        RaiseError(QStringLiteral(u"Nie mogę zachować kopii wzorca!\r\n") + backup);
    WriteTemplateText(path, text);
    // The "moj_" copy has to carry the new text as well, because ListedTemplates shows it instead
    // of the delivered file. The copy's own name picks its encoding, here the same as the
    // original's.
    if (!IsUserCopy(info.fileName()))
        WriteTemplateText(folder + UserPrefix + info.fileName(), text);
}

TeWzorceWydrukow::TeWzorceWydrukow(QWidget *parent) : TVqxForm(parent)
{
    setObjectName(QStringLiteral("TeWzorceWydrukow"));
    setWindowTitle(QStringLiteral(u"Wzorce wydruków"));
    resize(820, 560);

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    MainMenu1->hide();
    QMenu *wzorce = MainMenu1->addMenu(QStringLiteral("Wzorce"));
    wzorce->setObjectName(QStringLiteral("Wzorce1"));
    AddMenuItem(wzorce, QStringLiteral(u"Wydrukuj wzorzec"), QStringLiteral(u"Drukuje wybrany wzorzec"),
                QKeySequence(), [this] { bDrukujClick(); })
        ->setObjectName(QStringLiteral("Wydrukujwzorzec1"));
    AddMenuItem(wzorce, QStringLiteral(u"Edytuj wzorzec"), QStringLiteral(u"Zmienia treść wybranego wzorca"),
                QKeySequence(), [this] { bEdytujClick(); })
        ->setObjectName(QStringLiteral("Edytujwzorzec1"));

    auto *pLewy = new TvqxPanel(this, alLeft);
    pLewy->setObjectName(QStringLiteral("pLewy"));
    pLewy->setFixedWidth(300);
    lbPlik = new QLabel(pLewy);
    lbPlik->setObjectName(QStringLiteral("lbPlik"));
    lbPlik->setWordWrap(true);
    lbPlik->setTextFormat(Qt::PlainText);
    lbPlik->setMargin(4);
    // The file information takes four lines.
    lbPlik->setFixedHeight(lbPlik->fontMetrics().lineSpacing() * 4 + 12);
    SetAlign(lbPlik, alBottom);
    lbWzorce = new TvqxHTMListbox(pLewy);
    lbWzorce->setObjectName(QStringLiteral("lbWzorce"));
    SetAlign(lbWzorce, alClient);

    pPrawy = new TvqxPanel(this, alClient);
    pPrawy->setObjectName(QStringLiteral("pPrawy"));
    auto *pPrawyGora = new TvqxPanel(pPrawy, alTop);
    pPrawyGora->setObjectName(QStringLiteral("pPrawyGora"));
    bDrukuj = new TvqxClickableLabel(pPrawyGora);
    bDrukuj->setObjectName(QStringLiteral("bDrukuj"));
    bDrukuj->SetCaption(QStringLiteral(u"<u>Wydrukuj wzorzec</u>"));
    bDrukuj->SetOnClick([this] { bDrukujClick(); });
    SetAlign(bDrukuj, alLeft);
    bEdytuj = new TvqxClickableLabel(pPrawyGora);
    bEdytuj->setObjectName(QStringLiteral("bEdytuj"));
    bEdytuj->SetCaption(QStringLiteral(u"<u>Edytuj wzorzec</u>"));
    bEdytuj->SetOnClick([this] { bEdytujClick(); });
    SetAlign(bEdytuj, alLeft);
    for (TvqxClickableLabel *link : {bDrukuj, bEdytuj})
        link->setFixedWidth(link->sizeHint().width() + 24);
    cbPokazOstatnieDane = new QCheckBox(QStringLiteral(u"Pokaż z przykładowymi danymi"), pPrawyGora);
    cbPokazOstatnieDane->setObjectName(QStringLiteral("cbPokazOstatnieDane"));
    SetAlign(cbPokazOstatnieDane, alRight);
    pPrawyGora->setFixedHeight(cbPokazOstatnieDane->sizeHint().height() + 8);
    mTresc = new QPlainTextEdit(pPrawy);
    mTresc->setObjectName(QStringLiteral("mTresc"));
    // Read-only because it shows the output of LoadPrintTemplate, possibly filled with sample
    // data; the raw text is edited in the box that bEdytujClick opens.
    mTresc->setReadOnly(true);
    mTresc->setLineWrapMode(QPlainTextEdit::NoWrap);
    SetAlign(mTresc, alClient);

    fs = new TFormPlacement(this);
    fs->setObjectName(QStringLiteral("fs"));

    connect(lbWzorce, &TvqxCustomListBox::Click, this, [this] { lbWzorceClick(); });
    // Ticking or clearing the box loads the selected template again, with or without its sample
    // fields.
    ConnectGuarded(cbPokazOstatnieDane, &QCheckBox::toggled, this, [this] { lbWzorceClick(); });
}

TeWzorceWydrukow::~TeWzorceWydrukow() = default;

void TeWzorceWydrukow::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    if (m_shown)
        return;
    // Set before the list is filled, so a form hidden and shown again keeps its list and
    // selection.
    m_shown = true;
    GuardedCall([this] { FillList(); });
}

void TeWzorceWydrukow::FillList()
{
    QStringList items;
    for (const QString &path : ListedTemplates(ProgramFolder()))
        items << ListItem(path);
    lbWzorce->SetItems(items);
    // Called even though nobody clicked: m_path and the preview would otherwise still belong to
    // the previous list.
    lbWzorceClick();
}

// Preview and printing both take their fields from here, so they agree on whether sample data is
// used. For "wzorzec_a.vqx" the fields come from "wzorzec_a.vqx.pola.txt", one per line. Empty
// lines are dropped, and with them the empty piece that a final CR LF leaves after the split; a
// blank line therefore cannot stand for an empty field.
QStringList TeWzorceWydrukow::SampleFields() const
{
    if (!cbPokazOstatnieDane->isChecked() || m_path.isEmpty())
        return {};
    QStringList fields = ReadTextFile(m_path + QStringLiteral(".pola.txt")).split(QStringLiteral("\r\n"));
    fields.removeAll(QString());
    return fields;
}

void TeWzorceWydrukow::lbWzorceClick()
{
    const int index = lbWzorce->ItemIndex();
    m_path = index < 0 ? QString() : TextBetweenMarkers(lbWzorce->Items().at(index));
    lbPlik->setText(m_path.isEmpty() ? QStringLiteral(u"Wybierz wzorzec z listy dostępnych plików")
                                     : FileInfoText(m_path).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // A file deleted since the list was filled hides the right panel, yet m_path keeps its path,
    // so lbPlik still reports on it.
    const bool exists = !m_path.isEmpty() && QFile::exists(m_path);
    pPrawy->setVisible(exists);
    if (!exists) {
        mTresc->clear();
        return;
    }
    mTresc->setPlainText(
        LoadPrintTemplate(m_path, SampleFields()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void TeWzorceWydrukow::bDrukujClick()
{
    // The menu item calls this too, and it does not depend on the right panel, which is hidden
    // while nothing is selected.
    if (m_path.isEmpty())
        RaiseError(QStringLiteral(u"Wybierz wzorzec z listy dostępnych plików"));
    PrintTemplateCopies(nullptr, QStringLiteral("Wzorzec"), m_path, 1, SampleFields());
}

void TeWzorceWydrukow::bEdytujClick()
{
    if (m_path.isEmpty())
        RaiseError(QStringLiteral(u"Wybierz wzorzec z listy dostępnych plików"));
    // The box gets the template as stored, not the preview's text, so sample data cannot be saved
    // into the template.
    TvqxMegaInputBoxResult box;
    MegaInputBox(QStringLiteral("Edytuj wzorzec"), QString(), QStringLiteral(u"Treść wzorca"), QString(), QString(),
                 ReadTemplateText(m_path), QString(), box);
    if (!box.OK)
        return;
    SaveEditedTemplate(m_path, box.Text2);
    // The list again: a delivered template's place goes to the user's copy.
    const QFileInfo info(m_path);
    // The entry to select afterwards: editing "/p/wzorzec_a.vqx" leads to "/p/moj_wzorzec_a.vqx",
    // while a user's copy keeps its own path.
    const QString shown = IsUserCopy(info.fileName()) ? m_path : info.absolutePath() + u'/' + UserPrefix + info.fileName();
    FillList();
    const QStringList items = lbWzorce->Items();
    for (int i = 0; i < items.size(); ++i)
        if (TextBetweenMarkers(items.at(i)) == shown)
            lbWzorce->SetItemIndex(i);
    // FillList ran lbWzorceClick before the index was set, so m_path and the preview have to be
    // taken again from the entry now selected.
    lbWzorceClick();
}

void RegisterWzorceWydrukow() { ShellCommands().PrintTemplates.Register(FormClassOf<TeWzorceWydrukow>()); }
