#include "taxes/KsiazkaNowyWpis.h"

#include "core/Dates.h"
#include "core/ErrorRoutines.h"
#include "core/Money.h"
#include "data/DocumentNumbers.h"
#include "data/PartyItem.h"
#include "documents/DocumentLists.h"
#include "documents/PanelKontrahent.h"
#include "printing/DowodyWewnetrzne.h"
#include "taxes/Ksiazka.h"
#include "taxes/NowyDowodWewnetrzny.h"
#include "ui/ColorButton.h"
#include "ui/Cp1250Input.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/DialogButtons.h"
#include "ui/DockLayout.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include <memory>

namespace {

// The entry's amount fields in the order of BookColumnTexts (columns 7, 8,
// 10, 11, 12, 13, 14).
const TKolumnaKsiazki kPrintOrder[] = {kkSprzedazTowarow,      kkPozostalePrzychody, kkZakupTowarow, kkKosztyUboczne,
                                       kkReprezentacjaReklama, kkWynagrodzenia,     kkPozostaleWydatki};

} // namespace

TeNowyWpisKsiazka::TeNowyWpisKsiazka(TMiesiacKsiazka *month, TWpisKsiazki *entry, QWidget *parent)
    : TVqxForm(parent), m_month(month), m_entry(entry)
{
    setWindowTitle(entry ? QStringLiteral(u"Wpis do książki") : QStringLiteral(u"Nowy wpis do książki"));
    resize(920, 600);

    const TDialogButtons buttons = AddDialogButtons(this, "bZapisz", [this] { bZapiszClick(); });
    TvqxPanel *pDolny = buttons.Panel;
    bZapisz = buttons.OK;
    bZapisz->SetCaptionGlyph(QStringLiteral("Zapisz"), b_OK);
    bAnuluj = buttons.Cancel;
    bDrukujJakoDW = new TvqxColorButton(pDolny);
    bDrukujJakoDW->setObjectName(QStringLiteral("bDrukujJakoDW"));
    bDrukujJakoDW->SetCaptionGlyph(QStringLiteral(u"Drukuj jako dowód wewnętrzny"), b_Drukuj);
    SetAlign(bDrukujJakoDW, alLeft);
    bDrukujJakoDW->SetOnClick([this] { bDrukujJakoDWClick(); });

    pLewy = new TvqxPanel(this, alLeft);
    pLewy->setObjectName(QStringLiteral("pLewy"));
    pLewy->setMinimumWidth(360);
    pSrodek = new QWidget(this);
    pSrodek->setObjectName(QStringLiteral("pSrodek"));
    SetAlign(pSrodek, alClient);
    auto *grid = new QGridLayout(pSrodek);
    int row = 0;
    const auto add = [&](const QString &caption, QWidget *control) {
        auto *label = new QLabel(caption, pSrodek);
        label->setBuddy(control);
        grid->addWidget(label, row, 0);
        grid->addWidget(control, row++, 1);
    };
    const auto money = [&](const char *name, const QString &caption) {
        auto *edit = new TvqxCurrencyEdit(pSrodek);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMaximumWidth(160);
        add(caption, edit);
        ConnectGuarded(edit, &QLineEdit::textChanged, this, [this] { ceChange(); });
        return edit;
    };
    lbNumer = new QLabel(pSrodek);
    lbNumer->setObjectName(QStringLiteral("lbNumer"));
    add(QStringLiteral("Lp.:"), lbNumer);
    eDataWpisu = new TvqxDateEdit(pSrodek);
    eDataWpisu->setObjectName(QStringLiteral("eDataWpisu"));
    eDataWpisu->setMaximumWidth(140);
    add(QStringLiteral("Data wpisu:"), eDataWpisu);
    eDataZdarzenia = new TvqxDateEdit(pSrodek);
    eDataZdarzenia->setObjectName(QStringLiteral("eDataZdarzenia"));
    eDataZdarzenia->setMaximumWidth(140);
    add(QStringLiteral("Data zdarzenia:"), eDataZdarzenia);
    auto *numberRow = new QWidget(pSrodek);
    auto *nb = new QHBoxLayout(numberRow);
    nb->setContentsMargins(0, 0, 0, 0);
    eNumerDokumentu = new QLineEdit(numberRow);
    eNumerDokumentu->setObjectName(QStringLiteral("eNumerDokumentu"));
    eNumerDokumentuButton = new QToolButton(numberRow);
    eNumerDokumentuButton->setObjectName(QStringLiteral("eNumerDokumentuButton"));
    eNumerDokumentuButton->setText(QStringLiteral(u"…"));
    eNumerDokumentuButton->setToolTip(QStringLiteral("Drukuj dokument o tym numerze"));
    nb->addWidget(eNumerDokumentu);
    nb->addWidget(eNumerDokumentuButton);
    add(QStringLiteral("Nr dowodu księgowego:"), numberRow);
    mTresc = new QPlainTextEdit(pSrodek);
    mTresc->setObjectName(QStringLiteral("mTresc"));
    mTresc->setMaximumHeight(60);
    add(QStringLiteral("Opis zdarzenia:"), mTresc);
    eSprzedazTowarow = money("eSprzedazTowarow", QStringLiteral(u"7: Sprzedaż towarów i usług:"));
    ePozostalePrzychody = money("ePozostalePrzychody", QStringLiteral(u"8: Pozostałe przychody:"));
    eRazemPrzychody = money("eRazemPrzychody", QStringLiteral(u"9: Razem przychód:"));
    eZakupTowarow = money("eZakupTowarow", QStringLiteral(u"10: Zakup towarów i materiałów:"));
    eKosztyUboczne = money("eKosztyUboczne", QStringLiteral(u"11: Koszty uboczne zakupu:"));
    eReprezentacjaReklama = money("eReprezentacjaReklama", QStringLiteral(u"12: Reprezentacja i reklama:"));
    eWynagrodzenia = money("eWynagrodzenia", QStringLiteral(u"13: Wynagrodzenia:"));
    ePozostaleWydatki = money("ePozostaleWydatki", QStringLiteral(u"14: Pozostałe wydatki:"));
    eRazemWydatki = money("eRazemWydatki", QStringLiteral(u"15: Razem wydatki:"));
    eInne = money("eInne", QStringLiteral("Inne:"));
    for (TvqxCurrencyEdit *total : {eRazemPrzychody, eRazemWydatki}) {
        total->setReadOnly(true);
        total->setFocusPolicy(Qt::NoFocus);
    }
    eUwagi = new QLineEdit(pSrodek);
    eUwagi->setObjectName(QStringLiteral("eUwagi"));
    add(QStringLiteral("Uwagi:"), eUwagi);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
    ConnectGuarded(eNumerDokumentuButton, &QToolButton::clicked, this, [this] { eNumerDokumentuButtonClick(); });

    for (QLineEdit *edit : {eNumerDokumentu, eUwagi})
        edit->setValidator(new TCp1250Validator(edit));
    FoldMemoInput(mTresc);

    panel = PanelKontrahentCreate(pLewy, 6, false);
    eDataWpisu->SetDate(Today());
    eDataZdarzenia->SetDate(Today());
}

void TeNowyWpisKsiazka::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        GuardedCall([this] { FormShow(); });
    }
}

void TeNowyWpisKsiazka::SetReadOnly()
{
    if (panel)
        panel->setEnabled(false);
    pLewy->setEnabled(false);
    pSrodek->setEnabled(false);
    bZapisz->hide();
    bDrukujJakoDW->hide();
    setWindowTitle(QStringLiteral(u"Szczegóły wpisu (bez edycji)"));
}

void TeNowyWpisKsiazka::FormShow()
{
    if (m_entry && m_entry->OwnerList) {
        const TWpisKsiazki &e = *m_entry;
        lbNumer->setText(IntToStrOrEmpty(e.Lp()));
        eDataWpisu->SetDate(e.DataWpisu());
        eDataZdarzenia->SetDate(e.DataZdarzenia());
        eNumerDokumentu->setText(e.NumerDokumentu());
        mTresc->setPlainText(e.Opis());
        eSprzedazTowarow->SetValue(e.Kwota(kkSprzedazTowarow));
        ePozostalePrzychody->SetValue(e.Kwota(kkPozostalePrzychody));
        eZakupTowarow->SetValue(e.Kwota(kkZakupTowarow));
        eKosztyUboczne->SetValue(e.Kwota(kkKosztyUboczne));
        eReprezentacjaReklama->SetValue(e.Kwota(kkReprezentacjaReklama));
        eWynagrodzenia->SetValue(e.Kwota(kkWynagrodzenia));
        ePozostaleWydatki->SetValue(e.Kwota(kkPozostaleWydatki));
        eInne->SetValue(e.Kwota(kkInne));
        eUwagi->setText(e.Uwagi());
        if (panel)
            panel->SetDane(e.Dane);
    }
    ceChange();
}

void TeNowyWpisKsiazka::ceChange()
{
    eRazemPrzychody->SetValue(eSprzedazTowarow->Value() + ePozostalePrzychody->Value());
    eRazemWydatki->SetValue(eReprezentacjaReklama->Value() + eWynagrodzenia->Value() + ePozostaleWydatki->Value());
}

void TeNowyWpisKsiazka::bZapiszClick()
{
    const TDateTime entryDate = eDataWpisu->CheckedDate();
    const TDateTime eventDate = eDataZdarzenia->CheckedDate();
    const Money amounts[] = {eSprzedazTowarow->CheckedValue(),      ePozostalePrzychody->CheckedValue(),
                             eZakupTowarow->CheckedValue(),         eKosztyUboczne->CheckedValue(),
                             eReprezentacjaReklama->CheckedValue(), eWynagrodzenia->CheckedValue(),
                             ePozostaleWydatki->CheckedValue(),     eInne->CheckedValue()};
    TDane dane;
    if (panel)
        panel->GetDane(dane);
    TWpisKsiazki *entry = m_entry;
    if (!entry)
        entry = m_month->AddEntry(std::make_unique<TWpisKsiazki>());
    m_entry = entry;
    entry->SetDataWpisu(entryDate);
    entry->SetDataZdarzenia(eventDate);
    entry->SetNumerDokumentu(eNumerDokumentu->text());
    entry->SetOpis(mTresc->toPlainText());
    for (int column = kkSprzedazTowarow; column <= kkInne; ++column)
        entry->SetKwota(TKolumnaKsiazki(column), amounts[column - kkSprzedazTowarow]);
    entry->SetUwagi(eUwagi->text());
    entry->Dane = dane;
    entry->Changed();
    SetModalResult(mrOk);
}

void TeNowyWpisKsiazka::eNumerDokumentuButtonClick()
{
    TvqxGenericItem *document = FindDocumentByNumber(InvoicesList(), eNumerDokumentu->text(), true);
    if (document)
        document->Drukuj();
}

void TeNowyWpisKsiazka::bDrukujJakoDWClick()
{
    const tVqxItem *user = GetOrCreateCurrentUser();
    const Money amounts[] = {eSprzedazTowarow->CheckedValue(),      ePozostalePrzychody->CheckedValue(),
                             eZakupTowarow->CheckedValue(),         eKosztyUboczne->CheckedValue(),
                             eReprezentacjaReklama->CheckedValue(), eWynagrodzenia->CheckedValue(),
                             ePozostaleWydatki->CheckedValue()};
    const QList<TBookColumnText> columns = BookColumnTexts();
    qsizetype chosen = -1;
    for (qsizetype i = 0; i < columns.size() && chosen < 0; ++i)
        if (amounts[i] != Money())
            chosen = i;
    RaiseIf(chosen < 0, QStringLiteral(u"Nie ma do czego wydrukować dowodu wewnętrznego!"));
    TDowodWewnetrznyDane d;
    d.Tytul = mTresc->toPlainText();
    d.Koszty = !columns.at(chosen).Revenue;
    d.Uwagi = eUwagi->text();
    d.Numer = eNumerDokumentu->text();
    d.Kolumna = columns.at(chosen).Text;
    d.Kwota = amounts[chosen];
    // The receipt states the day of the event and is issued on the entry's day.
    d.DataZdarzenia = eDataZdarzenia->CheckedDate();
    d.DataWystawienia = eDataWpisu->CheckedDate();
    PrintDowodWewnetrzny(user->Dane, d);
}

bool NewBookEntry(TMiesiacKsiazka *month)
{
    if (!month)
        return false;
    RaiseIf(month->Zamkniety(), QStringLiteral(u"Miesiąc jest już zamknięty!"));
    std::unique_ptr<TeNowyWpisKsiazka> form(CreateForm<TeNowyWpisKsiazka>(month, nullptr));
    return form->ShowModal() == mrOk;
}

bool EditBookEntry(TMiesiacKsiazka *month, TWpisKsiazki *entry)
{
    if (!month || !entry)
        return false;
    RaiseIf(month->Zamkniety(), QStringLiteral(u"Nie wolno edytować wpisów zamkniętego miesiąca!"));
    std::unique_ptr<TeNowyWpisKsiazka> form(CreateForm<TeNowyWpisKsiazka>(month, entry));
    return form->ShowModal() == mrOk;
}

void ShowBookEntryReadOnly(TWpisKsiazki *entry)
{
    if (!entry)
        return;
    std::unique_ptr<TeNowyWpisKsiazka> form(CreateForm<TeNowyWpisKsiazka>(nullptr, entry));
    form->SetReadOnly();
    form->ShowModal();
}
