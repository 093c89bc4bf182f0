/*
 * Shows a form in which a booking order is typed into a grid and then printed. The constructor
 * lays out the controls and hooks the grid's callbacks; each amount is then checked and normalised
 * as its cell is validated, and a click on the grid refreshes the numbering and the total. The
 * print button calls the same refresh first, because its check for at least one line reads the
 * count that the refresh leaves in m_count. The grid holds the typed lines themselves, and the
 * rows to print are taken from it at that moment.
 */
#include "taxes/NowePolecenieKsiegowania.h"

#include "core/Dates.h"
#include "core/ErrorRoutines.h"
#include "core/Money.h"
#include "data/PartyItem.h"
#include "printing/DokumentyDwaOdcinki.h"
#include "app/GridExport.h"
#include "app/ModuleHost.h"
#include "app/NewDocRegistry.h"
#include "ui/ColorButton.h"
#include "ui/Cp1250Input.h"
#include "ui/DateEdit.h"
#include "ui/DockLayout.h"
#include "ui/EditGrid.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>

TeNowePolecenieKsiegowania::TeNowePolecenieKsiegowania(QWidget *parent) : TVqxForm(parent)
{
    setWindowTitle(QStringLiteral(u"Polecenie księgowania"));
    resize(760, 520);

    auto *pDolny = new TvqxPanel(this, alBottom);
    pDolny->setObjectName(QStringLiteral("pDolny"));
    bAnuluj = new TvqxColorButton(bkCancel, pDolny);
    bAnuluj->setObjectName(QStringLiteral("bAnuluj"));
    SetAlign(bAnuluj, alRight);
    vqxColorButton2 = new TvqxColorButton(pDolny);
    vqxColorButton2->setObjectName(QStringLiteral("vqxColorButton2"));
    vqxColorButton2->SetCaptionGlyph(QStringLiteral("Drukuj"), b_Drukuj);
    vqxColorButton2->SetDefault(true);
    SetAlign(vqxColorButton2, alRight);
    vqxColorButton2->SetOnClick([this] { vqxColorButton2Click(); });
    pDolny->setFixedHeight(vqxColorButton2->sizeHint().height() + 8);

    auto *pGora = new QWidget(this);
    pGora->setObjectName(QStringLiteral("pGora"));
    SetAlign(pGora, alTop);
    auto *form = new QFormLayout(pGora);
    eNumer = new QLineEdit(pGora);
    eNumer->setObjectName(QStringLiteral("eNumer"));
    eNumer->setMaximumWidth(200);
    form->addRow(QStringLiteral("Numer polecenia:"), eNumer);
    eDataWystawienia = new TvqxDateEdit(pGora);
    eDataWystawienia->setObjectName(QStringLiteral("eDataWystawienia"));
    eDataWystawienia->setMaximumWidth(140);
    form->addRow(QStringLiteral("Data wystawienia:"), eDataWystawienia);
    eZaksiegowacPodData = new TvqxDateEdit(pGora);
    eZaksiegowacPodData->setObjectName(QStringLiteral("eZaksiegowacPodData"));
    eZaksiegowacPodData->setMaximumWidth(140);
    form->addRow(QStringLiteral(u"Zaksięgować pod datą:"), eZaksiegowacPodData);
    eUwagi = new QLineEdit(pGora);
    eUwagi->setObjectName(QStringLiteral("eUwagi"));
    form->addRow(QStringLiteral("Uwagi:"), eUwagi);
    cbDwaEgzemplarze = new QCheckBox(QStringLiteral("drukuj dwa egzemplarze"), pGora);
    cbDwaEgzemplarze->setObjectName(QStringLiteral("cbDwaEgzemplarze"));
    form->addRow(QString(), cbDwaEgzemplarze);
    pGora->setFixedHeight(pGora->sizeHint().height());

    sg = new TVqxEditGrid(this);
    sg->setObjectName(QStringLiteral("sg"));
    SetAlign(sg, alClient);
    sg->SetColCount(7);
    // With LineCount at 12 this makes 14 rows: the titles in row 0, the lines in rows 1 to 12 and
    // the totals in row 13, which is the row LastRow returns.
    sg->SetRowCount(LineCount + 2);
    sg->SetFixedRows(1);
    sg->SetFixedFooters(1);
    sg->SetFixedCols(1);
    sg->RightColumns = {ColAmount, ColCurrencyAmount};
    sg->CenterColumns = {3, 4};
    // Typing is kept out of the titles, the totals row and the ordinal column, because sgClick
    // overwrites the last two on its next run.
    sg->CanEditCell = [this](int row, int col) { return row >= 1 && row < LastRow() && col >= 1; };
    sg->ValidateCell = [this](int row, int col, QString &text) { return sgCellValidate(row, col, text); };
    sg->SetOnClick([this] { sgClick(); });
    const QStringList titles = {QStringLiteral("Lp."),      QStringLiteral(u"Dowód"),    QStringLiteral("Opis operacji"),
                                QStringLiteral("Konto Wn"), QStringLiteral("Konto Ma"), QStringLiteral("Kwota"),
                                QStringLiteral("Kwota w walucie")};
    for (int c = 0; c < titles.size(); ++c)
        sg->SetCell(0, c, sg->AlignmentMark(c) + titles.at(c));
    sg->SetColWidth(ColLp, 40);
    sg->SetColWidth(1, 90);
    sg->SetColWidth(2, 220);
    sg->SetColWidth(3, 80);
    sg->SetColWidth(4, 80);
    sg->SetColWidth(ColAmount, 100);
    sg->SetColWidth(ColCurrencyAmount, 110);

    for (QLineEdit *edit : {eNumer, eUwagi})
        edit->setValidator(new TCp1250Validator(edit));
}

void TeNowePolecenieKsiegowania::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    // A show event also comes when a hidden form is shown again, so the flag keeps dates the user
    // has changed from going back to today.
    if (!m_shown) {
        m_shown = true;
        eDataWystawienia->SetDate(Today());
        eZaksiegowacPodData->SetDate(Today());
    }
}

int TeNowePolecenieKsiegowania::LastRow() const { return sg->RowCount() - 1; }

bool TeNowePolecenieKsiegowania::sgCellValidate(int row, int col, QString &text)
{
    // Text columns pass unchanged, and so does a blank amount, which lets the user clear a cell.
    if ((col != ColAmount && col != ColCurrencyAmount) || text.trimmed().isEmpty())
        return true;
    // A text the typed-number rule refuses is named; the cell keeps what it
    // held.
    const QString refusal = TypedNumberRefusal(text.trimmed(), sg->Text(0, col).trimmed());
    if (!refusal.isEmpty())
        RaiseError(QStringLiteral("Wiersz %1: ").arg(row) + refusal);
    // Zero is both the fallback of the conversion and a value the cell refuses, so a typed 0 ends
    // in the plain false below, without a message.
    const Money amount = TypedNumberDef(text.trimmed(), Money());
    if (amount == Money())
        return false;
    // The text is a reference to the caller's string, so this is how the normalised amount gets
    // back to the grid.
    text = MoneyToText(amount);
    return true;
}

void TeNowePolecenieKsiegowania::sgClick()
{
    const int last = LastRow();
    Money total;
    // An empty amount counts as zero, so a line with just a description leaves the total as it is.
    for (int r = 1; r < last; ++r)
        total += TypedNumberDef(sg->Text(r, ColAmount).trimmed(), Money());
    sg->SetCell(last, 2, QStringLiteral("<b>RAZEM</b>"));
    sg->SetText(last, ColAmount, MoneyToText(total));
    int count = 0;
    for (int r = 1; r < last; ++r) {
        bool filled = false;
        // The search starts at column 1 because column 0 holds the number written below; counting
        // it would keep an emptied line numbered for good.
        for (int c = 1; c <= ColCurrencyAmount && !filled; ++c)
            filled = !sg->Text(r, c).trimmed().isEmpty();
        // Numbers run without gaps whatever rows are used: with rows 1, 2 and 5 filled, row 5 gets
        // number 3 and m_count ends at 3.
        sg->SetCell(r, ColLp, filled ? QString::number(++count) : QString());
    }
    m_count = count;
    sg->SetCell(last, ColLp, QString::number(count));
}

void TeNowePolecenieKsiegowania::vqxColorButton2Click()
{
    // The count and total of what the grid holds now, not of the last click.
    sgClick();
    // The order of these checks decides which message comes first when several things are missing.
    RaiseWhen(eDataWystawienia->CheckedDate() == 0, QStringLiteral(u"Podaj datę wystawienia!"));
    RaiseWhen(eZaksiegowacPodData->CheckedDate() == 0, QStringLiteral(u"Podaj datę księgowania!"));
    RaiseWhen(m_count == 0, QStringLiteral(u"Podaj przynajmniej jedną pozycję!"));
    RaiseWhen(eNumer->text().trimmed().isEmpty(), QStringLiteral(u"Podaj numer polecenia księgowania!"));
    const tVqxItem *user = GetOrCreateCurrentUser();
    RequireCurrentContractor();
    QStringList rows;
    GridToMarkupRows(*sg, rows);
    // The form closes only when printing reports success; otherwise it stays open with the typed
    // lines still in the grid.
    if (PrintPolecenieKsiegowania(user->Dane, eNumer->text(), eUwagi->text(), eDataWystawienia->Date(),
                                  eZaksiegowacPodData->Date(), rows, cbDwaEgzemplarze->isChecked()))
        SetModalResult(mrOk);
}

void RegisterNowePolecenieKsiegowania()
{
    RegisterNewDocumentForm(29, FormClassOf<TeNowePolecenieKsiegowania>());
}
