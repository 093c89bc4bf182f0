/*
 * Records a cash receipt or a cash payout, with one form class serving both and m_payment choosing
 * between them. Five lines of title and amount feed a running total, shown as a number and in
 * words. Both saving buttons lead to Zapisz, which checks the input, builds the entry, prints it
 * if asked, adds it to the cash desk and commits it. SetPrefill and SetOutside adapt a form
 * already built; SetOutside has to come before saving, because Zapisz reads m_outside to decide on
 * numbering.
 */
#include "payments/NoweKasoweWplata.h"

#include "core/Dates.h"
#include "core/ErrorRoutines.h"
#include "core/Options.h"
#include "data/DataCommit.h"
#include "data/PartyItem.h"
#include "documents/PanelKontrahent.h"
#include "documents/PanelNumer.h"
#include "payments/Kasa.h"
#include "ui/ColorButton.h"
#include "ui/ComboTextLists.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/LookupCombo.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>

namespace {

TvqxPanel *CashHost(QWidget *parent, const char *name, TAlign align)
{
    auto *panel = new TvqxPanel(parent, align);
    panel->setObjectName(QString::fromLatin1(name));
    return panel;
}

} // namespace

// Without the flag the form is a deposit; TeNoweKasoweWyplata passes true through the other
// constructor.
TeNoweKasoweWplata::TeNoweKasoweWplata(QWidget *parent) : TeNoweKasoweWplata(false, parent) {}

TeNoweKasoweWplata::TeNoweKasoweWplata(bool payment, QWidget *parent) : TVqxForm(parent), m_payment(payment)
{
    setObjectName(payment ? QStringLiteral("TeNoweKasoweWyplata") : QStringLiteral("TeNoweKasoweWplata"));
    setWindowTitle(payment ? QStringLiteral(u"Nowa wypłata z kasy (KW)") : QStringLiteral(u"Nowa wpłata do kasy (KP)"));
    resize(900, 430);

    pDolny = CashHost(this, "pDolny", alBottom);
    // Buttons start with mrNone so that a click does not close the form by itself. The saving
    // buttons keep it, since Zapisz sets the result only when its work is done, while bAnuluj gets
    // mrCancel below.
    auto button = [this](const char *name, const QString &caption, TVqxGlyphType glyph) {
        auto *b = new TvqxColorButton(pDolny);
        b->setObjectName(QString::fromLatin1(name));
        b->SetCaptionGlyph(caption, glyph);
        b->SetModalResult(mrNone);
        SetAlign(b, alRight);
        return b;
    };
    bAnuluj = button("bAnuluj", QStringLiteral("Anuluj"), b_Anuluj);
    bAnuluj->SetCancel(true);
    bAnuluj->SetModalResult(mrCancel);
    bZapisz = button("bZapisz", QStringLiteral("Zapisz"), b_OK);
    bZapisz->SetOnClick([this] { bZapiszClick(); });
    bOK = button("bOK", QStringLiteral("Drukuj i zapisz"), b_Drukuj);
    bOK->SetDefault(true);
    bOK->SetOnClick([this] { bOKClick(); });
    // The bar's height comes from the print button's size hint plus 8 pixels, so bOK must exist by
    // now.
    pDolny->setFixedHeight(bOK->sizeHint().height() + 8);

    pLewy = CashHost(this, "pLewy", alLeft);
    pLewy->setMinimumWidth(300);
    auto *pPrawy = CashHost(this, "pPrawy", alClient);
    pNumer = CashHost(pPrawy, "pNumer", alTop);
    auto *pSrodek = new QWidget(pPrawy);
    pSrodek->setObjectName(QStringLiteral("pSrodek"));
    SetAlign(pSrodek, alClient);

    auto *grid = new QGridLayout(pSrodek);
    grid->addWidget(new QLabel(QStringLiteral(u"Tytułem:"), pSrodek), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral(u"Kwota:"), pSrodek), 0, 1);
    // Payouts and deposits keep separate title dictionaries, so titles entered for one are not
    // offered for the other.
    const char16_t *titles = payment ? u"TytulyKW.dat" : u"TytulyKP.dat";
    for (int i = 0; i < 5; ++i) {
        const QByteArray title = "eTytulem" + QByteArray::number(i + 1);
        eTytulem[i] = NewDictionaryCombo(pSrodek, title.constData(), titles);
        grid->addWidget(eTytulem[i], i + 1, 0);
        eKwota[i] = new TvqxCurrencyEdit(pSrodek);
        eKwota[i]->setObjectName(QStringLiteral("eKwota%1").arg(i + 1));
        eKwota[i]->setFixedWidth(120);
        // Named by its line, as a refusal of its text names it.
        eKwota[i]->SetFieldName(QStringLiteral("Kwota %1").arg(i + 1));
        grid->addWidget(eKwota[i], i + 1, 1);
        // KwotaChange uses all five amount fields as well as eRazem and lbSlownie, which are
        // created later. No amount may therefore be changed in code until the constructor has made
        // them all.
        ConnectGuarded(eKwota[i], &QLineEdit::textChanged, this, [this] { KwotaChange(); });
    }
    grid->addWidget(new QLabel(QStringLiteral(u"Razem:"), pSrodek), 6, 0, Qt::AlignRight);
    eRazem = new TvqxCurrencyEdit(pSrodek);
    eRazem->setObjectName(QStringLiteral("eRazem"));
    eRazem->setReadOnly(true);
    eRazem->setFixedWidth(120);
    grid->addWidget(eRazem, 6, 1);
    lbSlownie = new QLabel(pSrodek);
    lbSlownie->setObjectName(QStringLiteral("lbSlownie"));
    lbSlownie->setTextFormat(Qt::PlainText);
    grid->addWidget(lbSlownie, 7, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral(u"Data:"), pSrodek), 8, 0, Qt::AlignRight);
    deData = new TvqxDateEdit(pSrodek);
    deData->setObjectName(QStringLiteral("deData"));
    deData->SetDate(Today());
    grid->addWidget(deData, 8, 1);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(9, 1);

    PanelKontrahentCreate(pLewy, 4, false);
    TKasa *kasa = DefaultKasa();
    // The panel receives pointers to the number setting of this kind of document and to the
    // entries of the current cash report, not copies of them.
    PanelNumerCreate(pNumer, payment ? &Opcje().NumerKW : &Opcje().NumerKP, &kasa->RaportBiezacy().Wpisy());
    KwotaChange();
    // Takes one override cursor off Qt's stack, and does nothing when none was set.
    QApplication::restoreOverrideCursor();
}

// Puts the whole amount on the first line and clears the other four, so leftovers from an earlier
// fill cannot enter the total. An amount of 100 gives lines of 100, 0, 0, 0, 0 and a total of 100.
void TeNoweKasoweWplata::SetPrefill(const TDane &dane, const QString &title, Money amount)
{
    PanelKontrahentSetDane(dane);
    eTytulem[0]->setCurrentText(title);
    for (int i = 1; i < 5; ++i)
        eTytulem[i]->setCurrentText(QString());
    deData->SetDate(Today());
    eKwota[0]->SetValue(amount);
    for (int i = 1; i < 5; ++i)
        eKwota[i]->SetValue(Money());
    KwotaChange();
}

// Switches the form to an entry based on an outside document, which takes no number here and is
// not printed. With bOK hidden, bZapisz takes over as the default button.
void TeNoweKasoweWplata::SetOutside()
{
    m_outside = true;
    pNumer->hide();
    bOK->hide();
    bZapisz->SetDefault(true);
    setWindowTitle(m_payment ? QStringLiteral(u"Wypłata na podstawie zewnętrznego dowodu")
                             : QStringLiteral(u"Wpłata na podstawie zewnętrznego dowodu"));
}

// Uses Value() because it runs while the user is still typing; Zapisz reads the same fields
// through CheckedValue() before recording.
Money TeNoweKasoweWplata::Total() const
{
    Money sum;
    for (const TvqxCurrencyEdit *edit : eKwota)
        sum = sum + edit->Value();
    return sum;
}

// Setting eRazem does not lead back here, as only the five amount fields are connected to this
// method.
void TeNoweKasoweWplata::KwotaChange()
{
    const Money total = Total();
    eRazem->SetValue(total);
    lbSlownie->setText(AmountInWords(total));
}

void TeNoweKasoweWplata::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    KwotaChange();
}

void TeNoweKasoweWplata::bOKClick() { Zapisz(true); }
void TeNoweKasoweWplata::bZapiszClick() { Zapisz(false); }

// The order of steps matters: input is checked before the entry is built, and printing comes
// before the entry joins the cash desk. A refusal or a cancelled printout thus ends the method
// with no entry added.
void TeNoweKasoweWplata::Zapisz(bool print)
{
    // m_recorded is set only after a successful commit, so another click on a form that has
    // already saved does nothing.
    if (m_recorded)
        return;
    const bool numbered = !m_outside;
    if (numbered)
        PanelNumerSprawdz();
    // The amounts are read once and kept, so the total tested here and the lines written to the
    // entry come from the same values.
    Money amounts[5];
    Money total;
    for (int i = 0; i < 5; ++i) {
        amounts[i] = eKwota[i]->CheckedValue();
        total = total + amounts[i];
    }
    // The test is on the sum, so empty lines are allowed: 0, 50, 0, 0, 0 passes. Of the titles,
    // only the first is required.
    if (total == Money())
        RaiseError(m_payment ? QStringLiteral(u"Musisz podać kwotę wypłaty!") : QStringLiteral(u"Musisz podać kwotę wpłaty!"));
    if (eTytulem[0]->currentText().trimmed().isEmpty())
        RaiseError(QStringLiteral(u"Musisz podać tytuł płatności!\r\nMoże to być numer faktury, określenie "
                                  u"zobowiązania itd."));
    const TDateTime date = deData->CheckedDate();

    // What the lists hold before the entry joins its cash desk (the desk
    // itself made when there was none), should its commit not be made.
    TStepTakeBack takeBack;
    TKasa *kasa = DefaultKasa();
    std::unique_ptr<TWpisKasowy> wpis;
    // Only the type differs between the two kinds; everything after this goes through the common
    // base TWpisKasowy.
    if (m_payment)
        wpis = std::make_unique<TKW>();
    else
        wpis = std::make_unique<TKP>();
    PanelKontrahentGetDane(wpis->Klient);
    wpis->Kasjer = kasa->Kasjer;
    if (numbered) {
        QString number;
        PanelNumerGetNumer(number);
        wpis->SetNumber(number);
    }
    wpis->SetDocDate(date);
    for (int i = 0; i < 5; ++i) {
        wpis->SetLineAmount(i + 1, amounts[i]);
        wpis->SetTitleLine(i + 1, eTytulem[i]->currentText());
    }
    wpis->SetExternal(m_outside);
    TRaportKasowy &raport = kasa->RaportBiezacy();
    // Position and report number are taken while the entry is still outside the report, and are
    // already set when it is printed.
    wpis->SetPosition(raport.NextPosition());
    wpis->SetReportNumber(raport.Number());

    // A printout cancelled in the printer dialog or a preview closed unprinted
    // stops here (the print engine's silent abort): nothing is recorded and
    // the number stays free.
    if (print && !wpis->Wydrukuj())
        return;

    // Ownership moves to DodajWpis and wpis is empty afterwards, so the code below works through
    // the returned pointer, which it does not own.
    TWpisKasowy *recorded = DodajWpis(*kasa, std::move(wpis));
    // The entry is recorded: every step runs, each failure shown, and the
    // form closes, with OK once the entry is on disk with its number, or, a
    // commit not made, with the entry taken back and as cancelled (a second
    // OK would record and print it again).
    for (TvqxLuCombo *combo : eTytulem)
        if (!combo->currentText().isEmpty() && combo->findText(combo->currentText()) < 0)
            GuardedCall([combo] { combo->AddItem(combo->currentText()); });
    if (numbered)
        GuardedCall([] { PanelNumerCommit(); });
    // Copied before the commit, because taking the entry back may remove the object recorded
    // points to. A number "12" puts "12 " into the message, and an empty number adds nothing, not
    // even a space.
    const QString number = recorded->Number();
    if (!takeBack.CommitOrTakeBack(
            QStringLiteral(u"Dowód kasowy %1nie został wystawiony, bo nie udało się go zapisać.")
                .arg(number.isEmpty() ? QString() : number + QLatin1Char(' ')),
            QStringLiteral(u"Kasa i numeracja są takie jak przed jego wystawieniem. Usuń przyczynę i wystaw dowód "
                           u"ponownie."),
            KasaList())) {
        SetModalResult(mrCancel);
        return;
    }
    // Reached only once the commit is made, so a null m_recorded after closing means that no entry
    // was kept. The entry's actual type decides whether it becomes the last KP or the last KW.
    m_recorded = recorded;
    if (auto *kp = dynamic_cast<TKP *>(m_recorded))
        SetLastKP(kp);
    else if (auto *kw = dynamic_cast<TKW *>(m_recorded))
        SetLastKW(kw);
    SetModalResult(mrOk);
}

// Differs from its base only in the flag, which selects the titles, the number setting and the
// entry type.
TeNoweKasoweWyplata::TeNoweKasoweWyplata(QWidget *parent) : TeNoweKasoweWplata(true, parent) {}
