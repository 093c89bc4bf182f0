// The bulk transfers: every amount of the grid read by the rule of typed
// numbers before anything is recorded or printed.
#include "PrzelewyTestSupport.h"

#include "ScriptedDialogSeam.h"
#include "support/TypedNumbers.h"
#include "payments/HurtowePrzelewy.h"
#include "payments/Przelewy.h"
#include "ui/VqxGrid.h"

#include <QLabel>

#include <vector>

namespace {

class HurtowePrzelewy : public PrzelewyTest {
protected:
    TScriptedDialogSeam seam;
};

// An amount cell typed as the table types it and texts of no amount above 0
// ("-5", "0", nothing), then "Wydrukuj": the row, the field and the text are
// named before any question, and no transfer is recorded or printed (never
// one of 0,00 zł or of less than nothing, never the cell called empty).
TEST_F(HurtowePrzelewy, AnAmountOfNoNumberOrOfNoMoreThanZeroIsNamedBeforeAnythingIsPrinted)
{
    struct TCase {
        QString Text, Message;
    };
    std::vector<TCase> cases;
    for (const TTypedNumber &row : TypedNumbers()) {
        const TTypedNumber n = row.On(TTypedRoad::Cell);
        const QString typed = QString::fromUtf16(n.Text);
        if (!n.Value)
            cases.push_back({typed, TypedNumberRefusalPart(n, QStringLiteral("Kwota"))});
        else if (TypedNumberValue(n) < Money())
            cases.push_back({typed,
                             QStringLiteral(u"„") + TypedNumberShown(n) +
                                 QStringLiteral(u"” w polu „Kwota”: kwota przelewu musi być większa od zera!")});
    }
    cases.push_back({QStringLiteral("-5"),
                     QStringLiteral(u"„-5” w polu „Kwota”: kwota przelewu musi być większa od zera!")});
    cases.push_back({QStringLiteral("0,00"),
                     QStringLiteral(u"„0,00” w polu „Kwota”: kwota przelewu musi być większa od zera!")});
    cases.push_back({QString(), QStringLiteral(u"pole „Kwota” jest puste! Kwota przelewu musi być większa od zera.")});
    std::unique_ptr<TeDrukowaniePrzelewowStandardowych> f(CreateForm<TeDrukowaniePrzelewowStandardowych>());
    f->sg->SetRowCount(3); // the titles, one transfer and the spare row
    const QString cells[] = {QStringLiteral("Hurtownia Zenit"), QStringLiteral("ul. Polna 1"), QStringLiteral("00-950"),
                             QStringLiteral("Warszawa"), QStringLiteral("34 1240 1053 0000 1234 5678 9012")};
    for (int c = 0; c < 5; ++c)
        f->sg->SetCell(1, c + 1, cells[c]);
    f->sg->SetCell(1, 7, QStringLiteral("Faktura 7"));
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        // Typed as the cell's editor hands it over.
        f->sg->Model().setData(f->sg->Model().index(1, 6), c.Text);
        seam.ExpectMessage(true, QStringLiteral("Wiersz 1: ") + c.Message);
        PressButton(*f, QStringLiteral("bWydrukuj"));
        ASSERT_TRUE(seam.AllAnswered());
        EXPECT_EQ(PrzelewyList()->Count(), 0) << "no transfer recorded";
        EXPECT_EQ(f->ModalResult(), mrNone);
        // The line below the grid names the cell as the message does, never
        // a filled cell as empty.
        EXPECT_EQ(f->lbBiezacy->text(), QStringLiteral("1 z 2: ") + c.Message);
    }
}

} // namespace
