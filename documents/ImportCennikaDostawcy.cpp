/*
 * Turns a supplier's tab-separated text into goods records, through a three-page wizard over
 * functions that also work without it. Leaving the first page reads and checks the file, keeps its
 * lines in m_lines and fills the column boxes from the header line. On the second page a change of
 * a column, a check box or a number parses the first lines again for the preview. Leaving that
 * page asks for consent, makes a backup and runs the import. Preview and import share Settings and
 * ParseWiersz, so the preview shows names, codes and prices as the import will read them.
 */
#include "documents/ImportCennikaDostawcy.h"

#include "core/Cp1250.h"
#include "core/ErrorRoutines.h"
#include "core/FileHelpers.h"
#include "core/TextCase.h"
#include "core/TextMarkup.h"
#include "core/TextSearch.h"
#include "core/UiHooks.h"
#include "core/VatRates.h"
#include "documents/DocumentLists.h"
#include "documents/GoodsLookup.h"
#include "documents/Pickers.h"
#include "documents/TowaryItem.h"
#include "platform/SystemInfo.h"
#include "app/CommandRegistry.h"
#include "app/ListModuleParts.h"
#include "ui/ClickableLabel.h"
#include "ui/ComboTextLists.h"
#include "ui/CurrencyEdit.h"
#include "ui/FileNameEdit.h"
#include "ui/FlatTabSet.h"
#include "ui/LookupCombo.h"
#include "ui/Notebook.h"
#include "ui/SlotGuard.h"
#include "ui/WizardButton.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QStringDecoder>
#include <QVBoxLayout>

#include <memory>

namespace {

const QChar Tab = QLatin1Char('\t');

bool HasHighBytes(const QByteArray &bytes)
{
    // The cast matters where char is signed: there a byte such as 0xB3 is negative and would never
    // compare above 127.
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) > 127)
            return true;
    return false;
}

bool IsValidUtf8(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end of the bytes an error; a decoder with state
    // would keep it, waiting for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The text itself is not used, but converting the result to QString is what runs the decoder,
    // and only then does hasError() tell anything.
    const QString decoded = decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace

QStringList DecodePriceListLines(const QByteArray &bytes)
{
    static const QByteArray bom("\xEF\xBB\xBF");
    QString text;
    // The mark decides alone, even if bytes after it are not valid UTF-8, and is cut off so that
    // it does not become part of the first column's name. Without it, plain ASCII goes to the last
    // branch, which reads it just the same.
    if (bytes.startsWith(bom))
        text = QString::fromUtf8(bytes.mid(bom.size()));
    else if (HasHighBytes(bytes) && IsValidUtf8(bytes))
        text = QString::fromUtf8(bytes);
    else
        text = DecodeCp1250(bytes);
    text = FoldToCp1250(text);
    QStringList lines;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Trimming serves the test only: the line is kept with its leading and trailing tabs, as
        // these stand for empty fields and dropping them would shift the field numbers. A line of
        // nothing but tabs counts as blank.
        if (!line.trimmed().isEmpty())
            lines << line;
    }
    return lines;
}

QStringList ReadPriceListFile(const QString &fileName)
{
    QFile file(fileName);
    // The isFile test also turns away a folder, which is what the file box holds at first, when
    // showEvent has put the desktop there.
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly))
        RaiseError(QStringLiteral("Plik nie istnieje!\r\n") + fileName);
    const QStringList lines = DecodePriceListLines(file.readAll());
    // Six lines are the header and the five goods lines that the preview shows. Blank lines are
    // gone by now and do not help to reach the number.
    if (lines.size() < 6)
        RaiseError(QStringLiteral(u"Plik do importu musi zawierać przynajmniej 6 linii!\r\n") + fileName);
    // The split keeps empty fields, so three tabs are enough for four fields, whether or not the
    // columns have names.
    if (lines.first().split(Tab).size() < 4)
        RaiseError(QStringLiteral(u"Pierwszy wiersz pliku do importu musi zawierać przynajmniej 4 pola!\r\n") +
                   fileName);
    return lines;
}

// The result serves directly as the index of a column box, where entry 0 is "no field": in a
// header of Indeks, Nazwa, Cena the prefix "nazwa" is met at i = 1 and gives 2.
int PreselectField(const QStringList &headerFields, const QString &prefix)
{
    for (int i = 0; i < headerFields.size(); ++i)
        if (TextStartsWith(prefix, headerFields.at(i)))
            return i + 1;
    return 0;
}

// Reads one line without touching any list, so the preview may call it freely. The order counts:
// the sales price comes from the margin or from its own column first, and the rounding then works
// on either.
TWierszRecord ParseWiersz(const QString &line, const TPriceListSettings &s)
{
    TWierszRecord r;
    r.Nazwa = ExtractField(Tab, s.PoleNazwa, line);
    // Lowered first, so that names written all in capitals are capitalized from the same start as
    // the others.
    if (s.UstawWielkoscLiter)
        r.Nazwa = CapitalizeAddress(LowerText(r.Nazwa));
    r.Indeks = ExtractField(Tab, s.PoleIndeks, line);
    r.CenaZakupu = StrToMoneyOrZero(ExtractField(Tab, s.PoleCenaZakupu, line).trimmed());
    if (s.CenaJakoMarza)
        r.CenaSprzedazy = GrossFromNet(r.CenaZakupu, s.Marza);
    else
        r.CenaSprzedazy = StrToMoneyOrZero(ExtractField(Tab, s.PoleCenaSprzedazy, line).trimmed());
    if (s.Zaokraglij) {
        // Money counts in ten-thousandths, hence the division by 10000 to get whole zlotys. With
        // the default addition of -0.01 a price of 123.40 becomes 123, goes up to 130 and ends as
        // 129.99.
        const qint64 whole = RoundMoneyTo(r.CenaSprzedazy, kStepZloty).Units() / 10000;
        // The bounds are half of the int range: the value fits an int, and going up to the next
        // ten cannot overflow it.
        const int tens = RoundUpToMultiple(int(qBound<qint64>(qint64(INT_MIN / 2), whole, qint64(INT_MAX / 2))), 10);
        r.CenaSprzedazy = Money::FromInteger(tens) + s.ZaokraglijDo;
    }
    return r;
}

// Works through the lines in file order, looking each code up in the index. A line with an unknown
// or empty code goes to FindOrCreateTowar, and one with a known code updates its record or is
// passed over. The caller holds the list and saves it; here it is at most marked as changed.
int ImportPriceListLines(const QStringList &lines, const TPriceListSettings &s)
{
    tVqxList *goods = WarehouseList(1);
    if (!goods)
        return 0;
    // Built once before the loop, so that a long price list does not walk the whole goods list for
    // each line.
    TGoodsCodeIndex index(goods);
    // The settings have no column for a VAT rate, so new goods get the basic one. Records being
    // updated keep the rate they have.
    const Money rate = VatBasicRate();
    const int count = int(lines.size());
    int created = 0;
    bool updated = false;
    for (int i = 1; i < count; ++i) {
        const QString &line = lines.at(i);
        // The strip shows every line of a short list, every 64th of a long one.
        if (count < 1000 || i % 64 == 0)
            UiHooks().ShowProgress(i, count - 1, line);
        const TWierszRecord r = ParseWiersz(line, s);
        const QString description = s.WygenerujOpis ? SafeTextWithBlanks(line) : QString();
        TTowaryItem *found = r.Indeks.isEmpty() ? nullptr : index.Find(r.Indeks);
        if (!found) {
            // The index is handed on with the list's other data, so that the lookup made there can
            // use it too instead of walking the list.
            FindOrCreateTowar(r.Nazwa, QString(), QStringLiteral("szt."), description, r.Indeks, r.CenaSprzedazy, rate,
                              Money(), r.CenaZakupu, s.Dostawca, &index);
            ++created;
        } else if (!s.Pomin) {
            // An update writes these four values only. The description is not written, even when
            // the user asked for one made of the whole line.
            found->SetName(r.Nazwa);
            found->SetProducer(s.Dostawca);
            found->SetPurchasePrice(r.CenaZakupu);
            found->SetPrice(r.CenaSprzedazy);
            updated = true;
        }
    }
    // Marked once after the loop, and only when a record was updated: a run that skipped every
    // known code does not mark the list here.
    if (updated)
        goods->MarkModified();
    UiHooks().ClearProgress();
    return created;
}

// ---- The wizard ----

TeImportCennikaDostawcy::TeImportCennikaDostawcy(QWidget *parent) : TVqxForm(parent)
{
    setObjectName(QStringLiteral("TeImportCennikaDostawcy"));
    setWindowTitle(QStringLiteral(u"Import cennika dostawcy"));
    auto *main = new QVBoxLayout(this);
    ts = new TvqxTabSetFlat(this);
    ts->setObjectName(QStringLiteral("ts"));
    nb = new TNotebook(this);
    nb->setObjectName(QStringLiteral("nb"));
    main->addWidget(ts);
    main->addWidget(nb, 1);

    QWidget *p0 = nb->AddPage(QStringLiteral(u"Plik|Wybierz plik cennika"));
    auto *l0 = new QVBoxLayout(p0);
    auto *hint = new QLabel(QStringLiteral(u"Cennik zapisany jako tekst z polami rozdzielonymi tabulatorami;\n"
                                           u"pierwszy wiersz zawiera nazwy kolumn."),
                            p0);
    l0->addWidget(hint);
    ePlik = new TvqxFilenameEdit(p0);
    ePlik->setObjectName(QStringLiteral("ePlik"));
    ePlik->Filter = QStringLiteral(u"Pliki tekstowe|*.txt;*.TXT;*.csv;*.CSV|Wszystkie pliki|*");
    ePlik->DialogTitle = QStringLiteral(u"Wybierz plik cennika");
    l0->addWidget(ePlik);
    l0->addStretch(1);

    QWidget *p1 = nb->AddPage(QStringLiteral(u"Ustawienia|Kolumny cennika i ceny"));
    // The preview goes below the settings: beside them, in a window of the
    // default size, it squeezed the check boxes' captions until they were cut.
    auto *l1 = new QVBoxLayout(p1);
    auto *form = new QFormLayout;
    l1->addLayout(form);
    const auto field = [&](const char *name, const QString &caption) {
        auto *c = new TvqxLuCombo(p1);
        c->setObjectName(QString::fromLatin1(name));
        c->setMinimumWidth(200);
        form->addRow(caption, c);
        // Choosing another column refreshes the preview at once. PokazGotowe returns while no file
        // has been read, so a signal sent before the later controls exist does not reach them.
        connect(c, &QComboBox::currentIndexChanged, this, [this] { GuardedCall([this] { PokazGotowe(); }); });
        return c;
    };
    cbPoleNazwa = field("cbPoleNazwa", QStringLiteral("Nazwa towaru:"));
    cbPoleIndeks = field("cbPoleIndeks", QStringLiteral("Indeks (kod):"));
    cbPoleCenaZakupu = field("cbPoleCenaZakupu", QStringLiteral("Cena zakupu:"));
    cbPoleCenaSprzedazy = field("cbPoleCenaSprzedazy", QStringLiteral(u"Cena sprzedaży:"));
    const auto check = [&](const char *name, const QString &caption) {
        auto *b = new QCheckBox(caption, p1);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QCheckBox::toggled, this, [this] { GuardedCall([this] { PokazGotowe(); }); });
        return b;
    };
    cbUstawWielkoscLiter = check("cbUstawWielkoscLiter", QStringLiteral(u"Popraw wielkość liter w nazwach"));
    form->addRow(cbUstawWielkoscLiter);
    cbCenaJakoMarza = check("cbCenaJakoMarza", QStringLiteral(u"Cena sprzedaży = cena zakupu + marża %"));
    eMarza = new TvqxCurrencyEdit(p1);
    eMarza->setObjectName(QStringLiteral("eMarza"));
    eMarza->SetValue(Money::FromInteger(25));
    eMarza->SetFieldName(QStringLiteral(u"Marża %"));
    form->addRow(cbCenaJakoMarza, eMarza);
    cbZaokraglij999 = check("cbZaokraglij999", QStringLiteral(u"Zaokrąglij cenę w górę do dziesiątek i dodaj"));
    eZaokraglijDo = new TvqxCurrencyEdit(p1);
    eZaokraglijDo->setObjectName(QStringLiteral("eZaokraglijDo"));
    // Minus 100 units is -0.01, which turns a price rounded up to 130 into 129.99.
    eZaokraglijDo->SetValue(-Money::FromUnits(100));
    eZaokraglijDo->SetFieldName(QStringLiteral(u"Dodaj do ceny"));
    form->addRow(cbZaokraglij999, eZaokraglijDo);
    for (TvqxCurrencyEdit *e : {eMarza, eZaokraglijDo})
        // As typed: a text still unreadable (that never finishes editing)
        // must not leave the prices of the last readable one on show.
        connect(e, &QLineEdit::textChanged, this, [this] { GuardedCall([this] { PokazGotowe(); }); });
    cbWygenerujPoleOpis = check("cbWygenerujPoleOpis", QStringLiteral(u"Opis towaru z całego wiersza cennika"));
    form->addRow(cbWygenerujPoleOpis);
    cbDostawca = NewDictionaryCombo(p1, "cbDostawca", u"Towary-Producenci.dat");
    cbDostawca->setEditable(true);
    cbDostawca->setMinimumWidth(200);
    form->addRow(QStringLiteral("Dostawca:"), cbDostawca);
    rbPominTowar = new QRadioButton(QStringLiteral(u"Towar o istniejącym indeksie: pomiń"), p1);
    rbPominTowar->setObjectName(QStringLiteral("rbPominTowar"));
    // Skipping is the default, so existing goods change only on an explicit choice. The two
    // buttons are not tied to the preview, because it looks the same for both.
    rbPominTowar->setChecked(true);
    rbZastapTowar = new QRadioButton(QStringLiteral(u"Towar o istniejącym indeksie: zaktualizuj"), p1);
    rbZastapTowar->setObjectName(QStringLiteral("rbZastapTowar"));
    form->addRow(rbPominTowar);
    form->addRow(rbZastapTowar);
    auto *preview = new QVBoxLayout;
    l1->addLayout(preview, 1);
    preview->addWidget(new QLabel(QStringLiteral(u"Pierwsze pozycje po imporcie:"), p1));
    auto *previewRow = new QHBoxLayout;
    preview->addLayout(previewRow);
    const auto effect = [&](const char *name, int stretch) {
        auto *label = new TvqxClickableLabel(p1);
        label->setObjectName(QString::fromLatin1(name));
        // Without wrapping each item takes one row, which keeps the four columns level with one
        // another.
        label->SetWordWrap(false);
        label->setMinimumHeight(110);
        previewRow->addWidget(label, stretch);
        return label;
    };
    lbEfektNazwa = effect("lbEfektNazwa", 3);
    lbEfektIndeks = effect("lbEfektIndeks", 1);
    lbEfektCenaZakupu = effect("lbEfektCenaZakupu", 1);
    lbEfektCenaSprzedazy = effect("lbEfektCenaSprzedazy", 1);
    preview->addStretch(1);

    QWidget *p2 = nb->AddPage(QStringLiteral(u"Wynik|Wynik importu"));
    auto *l2 = new QVBoxLayout(p2);
    lbInfo = new TvqxClickableLabel(p2);
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    lbInfo->setMinimumHeight(120);
    l2->addWidget(lbInfo);
    l2->addStretch(1);

    ts->SetNotebook(nb);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    bWstecz = new TvqxDalejWsteczButton(this, dwWstecz);
    bWstecz->setObjectName(QStringLiteral("bWstecz"));
    bDalej = new TvqxDalejWsteczButton(this, dwDalej);
    bDalej->setObjectName(QStringLiteral("bDalej"));
    buttons->addWidget(bWstecz);
    buttons->addWidget(bDalej);
    main->addLayout(buttons);
    // The page passed is the one being left, so the work of a page is done before the next one
    // shows.
    bDalej->SetOnDalej([this](int page, TvqxDAlejWstecz, bool &allow) { bDalejDalej(page, allow); });
    bDalej->SetOnAfterFastEnd([this] { bDalejAfterFastEnd(); });
    resize(900, 460);
}

void TeImportCennikaDostawcy::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    // Only the first showing fills in the desktop folder, and only into an empty box: a name set
    // beforehand stays, and a box emptied later is not filled again.
    if (!m_shown && ePlik->FileName().isEmpty())
        ePlik->SetFileName(DesktopFolder());
    m_shown = true;
}

TPriceListSettings TeImportCennikaDostawcy::Settings() const
{
    TPriceListSettings s;
    // A box not yet filled has the index -1, which becomes 0, "no field". In a filled box the
    // index is the field number itself.
    s.PoleNazwa = qMax(0, cbPoleNazwa->currentIndex());
    s.PoleIndeks = qMax(0, cbPoleIndeks->currentIndex());
    s.PoleCenaZakupu = qMax(0, cbPoleCenaZakupu->currentIndex());
    s.PoleCenaSprzedazy = qMax(0, cbPoleCenaSprzedazy->currentIndex());
    s.UstawWielkoscLiter = cbUstawWielkoscLiter->isChecked();
    s.CenaJakoMarza = cbCenaJakoMarza->isChecked();
    s.Marza = eMarza->Value();
    s.Zaokraglij = cbZaokraglij999->isChecked();
    s.ZaokraglijDo = eZaokraglijDo->Value();
    s.WygenerujOpis = cbWygenerujPoleOpis->isChecked();
    // Folded as the file's text is, so that the producer's name holds the same set of characters
    // as the goods' names.
    s.Dostawca = FoldToCp1250(cbDostawca->currentText());
    s.Pomin = rbPominTowar->isChecked();
    return s;
}

void TeImportCennikaDostawcy::ReadFile()
{
    // A refused file raises here, before the assignment, so m_lines and the column boxes keep what
    // they had.
    m_lines = ReadPriceListFile(ePlik->FileName());
    const QStringList header = m_lines.first().split(Tab);
    // Entry 0 is "no field", entry n the field n.
    for (TvqxLuCombo *combo : {cbPoleNazwa, cbPoleIndeks, cbPoleCenaZakupu, cbPoleCenaSprzedazy}) {
        // m_lines is already set, so without the blocker clearing and refilling would run the
        // preview on half-filled boxes.
        const QSignalBlocker block(combo);
        combo->clear();
        combo->AddItem(QStringLiteral("- brak -"));
        for (const QString &name : header)
            combo->AddItem(name);
    }
    cbPoleIndeks->setCurrentIndex(PreselectField(header, QStringLiteral("inde")));
    cbPoleNazwa->setCurrentIndex(PreselectField(header, QStringLiteral("nazwa")));
    cbPoleCenaZakupu->setCurrentIndex(PreselectField(header, QStringLiteral("cena")));
    // Both price boxes start at the first column beginning with "cena": for Indeks, Nazwa, Cena
    // zakupu, Cena sprzedaży both get 3, and the user points the sales price to column 4.
    cbPoleCenaSprzedazy->setCurrentIndex(PreselectField(header, QStringLiteral("cena")));
    // Called outright because a box whose index did not change sends no signal, and the preview
    // would then still show the file read before.
    PokazGotowe();
}

void TeImportCennikaDostawcy::PokazGotowe()
{
    if (m_lines.isEmpty())
        return;
    const TPriceListSettings s = Settings();
    // Prices worked out of a margin or a rounding the rule refuses are not
    // shown (they would be those of 0): "Dalej" names the box.
    const bool salesRead = !(s.CenaJakoMarza && !eMarza->Refusal().isEmpty()) &&
                           !(s.Zaokraglij && !eZaokraglijDo->Refusal().isEmpty());
    QString names, indices, purchase, sales;
    // Starts after the header and stops at line index 5 or at the end of a shorter list.
    for (int i = 1; i < qMin<qsizetype>(6, m_lines.size()); ++i) {
        const TWierszRecord r = ParseWiersz(m_lines.at(i), s);
        names += r.Nazwa + kCrLfText;
        indices += r.Indeks + kCrLfText;
        purchase += MoneyToText(r.CenaZakupu) + kCrLfText;
        sales += (salesRead ? MoneyToText(r.CenaSprzedazy) : QString()) + kCrLfText;
    }
    lbEfektNazwa->SetCaption(names);
    lbEfektIndeks->SetCaption(indices);
    lbEfektCenaZakupu->SetCaption(purchase);
    lbEfektCenaSprzedazy->SetCaption(sales);
}

// Everything that can still be refused comes before the backup, and the backup before the first
// change to the goods. A "no" to either question raises the user's abort, so the wizard does not
// go on as if the import were done.
void TeImportCennikaDostawcy::Import()
{
    // The margin and the rounding are read by the rule before any question.
    RefuseUnreadableNumbers(this);
    const qsizetype items = m_lines.size() - 1;
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy dokonać importu wg wybranych ustawień?\r\nIlość pozycji do "
                                                u"importu: ") +
                                 QString::number(items)))
        RaiseUserAbort();
    // The header is counted here: 1001 lines, that is 1000 items, bring the second question, while
    // 1000 lines do not.
    if (m_lines.size() > 1000 &&
        !UiHooks().MessageDialog(QStringLiteral(u"Czy na pewno? Import tak dużej ilości pozycji nie ma sensu!\r\n"
                                                u"Praca z programem może stać się uciążliwa.")))
        RaiseUserAbort();
    ShellCommands().MakeBackup(true, true, false, false, false);
    tVqxList *goods = WarehouseList(1);
    int created = 0;
    {
        // Opened from the goods base the list is held there already and
        // stays so: it is only saved here, however the import ends.
        // Otherwise it is held for the import (TListHeld).
        const bool heldThere = goods->Locked;
        const TListHeld held(heldThere ? nullptr : goods);
        // Saves in its destructor, so the records made before an error are saved as well. The save
        // goes through GuardedCall because an exception leaving a destructor during unwinding
        // would end the program. With a null List it does nothing, as TListHeld then has the list.
        struct TSavedHere {
            tVqxList *List;
            ~TSavedHere()
            {
                if (List)
                    GuardedCall([this] { List->SaveIfNeeded(); });
            }
        } saved{heldThere ? goods : nullptr};
        try {
            created = ImportPriceListLines(m_lines, Settings());
        } catch (...) {
            // ImportPriceListLines clears the strip only when it gets to its end, so an error must
            // clear it here before going on to the caller.
            UiHooks().ClearProgress();
            throw;
        }
    }
    // Put together after the block above has closed, when the list has been saved or let go.
    const QString text = QStringLiteral("Zakończyłem import.\r\nPlik: ") + ePlik->FileName() + kCrLfText +
                         QStringLiteral(u"Ilość elementów w pliku: ") + QString::number(items) + kCrLfText +
                         QStringLiteral("Zaimportowałem do bazy: ") + QString::number(created) + kCrLfText +
                         QStringLiteral(u"Ilość elementów w bazie: ") + QString::number(goods->Count());
    lbInfo->SetCaption(text);
    UiHooks().MessageDialog(QStringLiteral("*%") + text);
}

// A refusal is reported by raising from ReadFile or Import, not by clearing allow. On the result
// page there is nothing left to do.
void TeImportCennikaDostawcy::bDalejDalej(int page, bool &allow)
{
    allow = true;
    if (page == 0)
        ReadFile();
    else if (page == 1)
        Import();
}

// This result is what ShowImportCennikaDostawcy tests for, so finishing the wizard makes it return
// true.
void TeImportCennikaDostawcy::bDalejAfterFastEnd() { SetModalResult(mrOk); }

bool ShowImportCennikaDostawcy()
{
    std::unique_ptr<TeImportCennikaDostawcy> form(CreateForm<TeImportCennikaDostawcy>());
    return form->ShowModal() == mrOk;
}
