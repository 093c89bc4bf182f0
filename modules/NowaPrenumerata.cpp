/*
 * Edits one periodical in a modal dialog that works on the caller's object. EditPeriodical makes
 * the form, the first showEvent copies the object into the fields, and bOKClick copies them back;
 * until then the object is untouched, so cancelling needs no undo. The ISSN, EAN and picture
 * fields react to typing through their change methods, which only affect what is shown.
 */
#include "modules/NowaPrenumerata.h"

#include "core/EanCodes.h"
#include "core/ErrorRoutines.h"
#include "core/Validators.h"
#include "modules/Prenumerata.h"
#include "ui/ColorButton.h"
#include "ui/DateEdit.h"
#include "ui/DialogButtons.h"
#include "ui/DockLayout.h"
#include "ui/NamedWidget.h"
#include "ui/Pictures.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

#include <memory>

// Changes only the colour and refuses nothing, so a caller that must block a wrong code has to
// check it separately. An empty text counts as not filled in and stays white.
void MarkCheckedEdit(QLineEdit *edit, bool (*valid)(QStringView))
{
    const QString text = edit->text();
    const bool wrong = !text.isEmpty() && !valid(text);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, wrong ? QColor(Qt::yellow) : QColor(Qt::white));
    edit->setPalette(palette);
}

TeNowaPrenumerata::TeNowaPrenumerata(TPrenumerata *periodical, QWidget *parent)
    : TVqxForm(parent), m_periodical(periodical)
{
    setObjectName(QStringLiteral("TeNowaPrenumerata"));
    setWindowTitle(QStringLiteral("Prenumerata"));
    resize(620, 460);
    const TDialogButtons buttons = AddDialogButtons(this, "bOK", [this] { bOKClick(); });
    bOK = buttons.OK;
    bAnuluj = buttons.Cancel;

    iFoto = named(new TVqxImage(this), "iFoto");
    SetAlign(iFoto, alRight);
    iFoto->setFixedWidth(160);

    auto *holder = named(new QWidget(this), "pDane");
    SetAlign(holder, alClient);
    auto *form = new QFormLayout(holder);
    eNazwa = named(new QLineEdit(holder), "eNazwa");
    eISSN = named(new QLineEdit(holder), "eISSN");
    // Nine characters hold an ISSN written with its hyphen, as in 1234-5678; the 13 below is the
    // length of an EAN-13 code.
    eISSN->setMaxLength(9);
    eEAN = named(new QLineEdit(holder), "eEAN");
    eEAN->setMaxLength(13);
    eCzestotliwosc = named(new QLineEdit(holder), "eCzestotliwosc");
    eOstatniNumer = named(new QSpinBox(holder), "eOstatniNumer");
    eOstatniNumer->setRange(0, 999999);
    eOstatniaData = named(new TvqxDateEdit(holder), "eOstatniaData");
    eNastepnaData = named(new TvqxDateEdit(holder), "eNastepnaData");
    mOpis = named(new QPlainTextEdit(holder), "mOpis");
    ePlikFoto = named(new QLineEdit(holder), "ePlikFoto");
    cbAktywna = named(new QCheckBox(QStringLiteral("aktywna"), holder), "cbAktywna");
    form->addRow(QStringLiteral("Nazwa pisma:"), eNazwa);
    form->addRow(QStringLiteral("ISSN:"), eISSN);
    form->addRow(QStringLiteral("Kod EAN:"), eEAN);
    form->addRow(QStringLiteral(u"Częstotliwość:"), eCzestotliwosc);
    form->addRow(QStringLiteral("Ostatni numer:"), eOstatniNumer);
    form->addRow(QStringLiteral("Data ostatniego numeru:"), eOstatniaData);
    form->addRow(QStringLiteral(u"Data następnego numeru:"), eNastepnaData);
    form->addRow(QStringLiteral("Opis:"), mOpis);
    form->addRow(QStringLiteral(u"Plik zdjęcia:"), ePlikFoto);
    form->addRow(QString(), cbAktywna);

    connect(eISSN, &QLineEdit::textChanged, this, [this] { GuardedCall([this] { eISSNChange(); }); });
    connect(eEAN, &QLineEdit::textChanged, this, [this] { GuardedCall([this] { eEANChange(); }); });
    connect(ePlikFoto, &QLineEdit::textChanged, this, [this] { GuardedCall([this] { ePlikFotoChange(); }); });
}

// The fields are filled on the first show only: the dialog can be hidden and shown again, and a
// second filling would overwrite what the user has typed.
void TeNowaPrenumerata::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    if (m_shown || !m_periodical)
        return;
    m_shown = true;
    const TPrenumerata &p = *m_periodical;
    eNazwa->setText(p.Name());
    eISSN->setText(p.Issn());
    mOpis->setPlainText(p.Description());
    ePlikFoto->setText(p.PictureFile());
    eCzestotliwosc->setText(p.Frequency());
    eOstatniNumer->setValue(p.LastIssue());
    eOstatniaData->SetDate(p.LastIssueDate());
    eNastepnaData->SetDate(p.NextIssueDate());
    cbAktywna->setChecked(p.IsActive());
    // Called directly because setText emits textChanged only when the text differs. A field that
    // was empty and stays empty sends no signal, and the EAN edit is not filled at all, so picture
    // and colours would not be set.
    ePlikFotoChange();
    eISSNChange();
    eEANChange();
}

void TeNowaPrenumerata::eISSNChange() { MarkCheckedEdit(eISSN, IsValidIssn); }

void TeNowaPrenumerata::eEANChange() { MarkCheckedEdit(eEAN, IsValidEan13); }

void TeNowaPrenumerata::ePlikFotoChange()
{
    // The height has a floor of 160, since the picture may be loaded before the layout has given
    // the widget its size: a height of 30 asks for 160, one of 400 for 400.
    LoadPictureIntoImage(ePlikFoto->text(), iFoto, iFoto->width(), qMax(iFoto->height(), 160));
}

// The result is cleared first and the name checked before the first setter, so a refusal leaves
// the dialog open and the periodical as it was. m_periodical must not be null here; EditPeriodical
// sees to that.
void TeNowaPrenumerata::bOKClick()
{
    SetModalResult(mrNone);
    if (eNazwa->text().trimmed().isEmpty())
        RaiseError(QStringLiteral(u"Musisz podać nazwę pisma!"));
    TPrenumerata &p = *m_periodical;
    p.SetName(eNazwa->text());
    p.SetIssn(eISSN->text());
    p.SetDescription(mOpis->toPlainText());
    p.SetPictureFile(ePlikFoto->text());
    p.SetFrequency(eCzestotliwosc->text());
    p.SetLastIssue(eOstatniNumer->value());
    p.SetLastIssueDate(eOstatniaData->Date());
    p.SetNextIssueDate(eNastepnaData->Date());
    p.SetIsActive(cbAktywna->isChecked());
    SetModalResult(mrOk);
}

// Without a periodical no dialog is made and the answer is the same as for a cancelled one.
bool EditPeriodical(TPrenumerata *periodical)
{
    if (!periodical)
        return false;
    std::unique_ptr<TeNowaPrenumerata> form(CreateForm<TeNowaPrenumerata>(periodical));
    return form->ShowModal() == mrOk;
}
