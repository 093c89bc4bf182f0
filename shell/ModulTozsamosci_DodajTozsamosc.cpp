/*
 * Asks for a name and a starting set of data, then builds the identity folder on OK. bOKClick does
 * the work in a fixed order: check the name, make the folder, write the marker, fill in the data
 * files, and last record the name and close. A refusal raises an error before mrOk is set, so the
 * form stays open for another try. AddIdentityDialog reads the result through CreatedName.
 */
#include "shell/ModulTozsamosci_DodajTozsamosc.h"

#include "core/Cp1250.h"
#include "core/ErrorRoutines.h"
#include "core/FileNameResolver.h"
#include "core/Settings.h"
#include "core/TextSearch.h"
#include "data/DataSets.h"
#include "shell/ModulTozsamosci.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/DockLayout.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>

namespace {

TvqxClickableLabel *identityLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *l = new TvqxClickableLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->SetCaption(text);
    SetAlign(l, alTop);
    return l;
}

// Radio buttons with the same parent exclude one another in Qt, so bOKClick needs to read just one
// of the two.
QRadioButton *radio(QWidget *parent, const char *name, const QString &text)
{
    auto *r = new QRadioButton(text, parent);
    r->setObjectName(QString::fromLatin1(name));
    SetAlign(r, alTop);
    return r;
}

} // namespace

TeModulTozsamosci_DodajTozsamosc::TeModulTozsamosci_DodajTozsamosc(QWidget *parent) : TVqxForm(parent)
{
    setWindowTitle(QStringLiteral(u"Nowa tożsamość"));
    setContentsMargins(10, 10, 10, 10);
    resize(420, 230);

    identityLabel(this, "lbNazwa", QStringLiteral(u"Nazwa nowej tożsamości:"));
    eNazwa = new QLineEdit(this);
    eNazwa->setObjectName(QStringLiteral("eNazwa"));
    eNazwa->setFixedHeight(eNazwa->sizeHint().height());
    SetAlign(eNazwa, alTop);
    identityLabel(this, "lbFolderTytul", QStringLiteral(u"Tożsamość powstanie w folderze:"));
    lbFolderTozsamosci = identityLabel(this, "lbFolderTozsamosci", QString());
    rbNowePusteBazy = radio(this, "rbNowePusteBazy", QStringLiteral(u"Nowe, puste bazy danych"));
    rbBiezaceDane = radio(this, "rbBiezaceDane", QStringLiteral(u"Kopia bieżących danych"));
    // Empty files are the default, so the current data are involved only on an explicit choice.
    rbNowePusteBazy->setChecked(true);

    auto *pPrzyciski = new TvqxPanel(this, alBottom);
    pPrzyciski->setObjectName(QStringLiteral("pPrzyciski"));
    bAnuluj = new TvqxColorButton(bkCancel, pPrzyciski);
    bAnuluj->setObjectName(QStringLiteral("bAnuluj"));
    bAnuluj->setFixedWidth(90);
    SetAlign(bAnuluj, alRight);
    bOK = new TvqxColorButton(bkOK, pPrzyciski);
    bOK->setObjectName(QStringLiteral("bOK"));
    bOK->setFixedWidth(90);
    SetAlign(bOK, alRight);
    // OK closes the form only once the identity exists.
    bOK->SetModalResult(mrNone);
    bOK->SetOnClick([this] { bOKClick(); });
    pPrzyciski->setFixedHeight(bOK->sizeHint().height() + 3);
}

void TeModulTozsamosci_DodajTozsamosc::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    GuardedCall([this] { FormShow(); });
}

void TeModulTozsamosci_DodajTozsamosc::FormShow() { lbFolderTozsamosci->SetCaption(IdentitiesRootFolder); }

void TeModulTozsamosci_DodajTozsamosc::bOKClick()
{
    // Folding and trimming come before the length test, which therefore counts what will really be
    // the folder name: "  ab " becomes "ab", 2 characters, and is refused.
    const QString name = FoldToCp1250(eNazwa->text()).trimmed();
    const QString folder = IdentitiesRootFolder + name + QLatin1Char('/');
    if (name.size() < 3)
        RaiseError(QStringLiteral(u"Wpisz nazwę nowej tożsamości, nie mniej niż 3 znaki!"));
    // The cleaned text serves as a test and is not used itself: a name that cleaning would change
    // is refused, not silently altered. This also keeps a slash out of the path.
    if (SafeTextWithBlanks(name) != name)
        RaiseError(QStringLiteral(u"Nazwa tożsamości może zawierać wyłącznie litery i cyfry!"));
    // A folder whose name differs only in letter case counts as taken: identities
    // are found ignoring case.
    if (ExistingFileMatches(folder) || !QDir(IdentitiesRootFolder).mkdir(name))
        RaiseError(QStringLiteral(u"Nie udało się utworzyć tożsamości. Wpisz inną nazwę!"));
    // The folder has to exist by now. The marker makes it an identity, and it is written before
    // the data files.
    AppendIdentityEvent(folder, QStringLiteral("Utworzono"));
    if (rbBiezaceDane->isChecked())
        RelocateDataFiles(folder);
    else
        CreateNewDataSet(folder);
    // Set after the last step that can fail, so a name in CreatedName means that the data files
    // were set up too.
    m_created = name;
    SetModalResult(mrOk);
}
