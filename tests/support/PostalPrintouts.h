#pragma once
// What the tests of the postal printouts share (the payments' postal order,
// collective list and batch transfers, the contacts' envelopes and address
// labels): the print fixture with a data layer, the payment and postal
// printouts registered and "Moja Firma" the current identity; parties as the
// contractors chooser hands them over, and the positioned text runs of a page.
#include "support/PrintTestSupport.h"

#include "core/Dane.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "app/PrintPage.h"
#include "contacts/DrukowanieKopert.h"
#include "payments/PaymentsParts.h"
#include "support/DataFixture.h"

#include <QRegularExpression>

#include <vector>

inline TDane PostalParty(const QString &name, const QString &nip = QString())
{
    TDane d;
    d.ID = name.left(6);
    d.Nazwa = d.Firma = name;
    d.Adres = QStringLiteral("ul. Polna 1");
    d.Kod = QStringLiteral("00-950");
    d.Miasto = QStringLiteral("Warszawa");
    d.NIP = nip;
    return d;
}

// One text run of a page: its position (0.1 mm) and text.
struct TTextRun {
    int X = 0;
    int Y = 0;
    QString Text;
};

inline std::vector<TTextRun> TextRuns(const TPrintPage &page)
{
    std::vector<TTextRun> runs;
    static const QRegularExpression re(QStringLiteral("^T (-?\\d+) (-?\\d+) \\S+ (.*)$"));
    for (const QString &line : PageOpsText(page)) {
        const QRegularExpressionMatch m = re.match(line);
        if (m.hasMatch())
            runs.push_back({m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3)});
    }
    return runs;
}

class PostalPrintouts : public TPrintTest {
protected:
    PostalPrintouts()
    {
        auto firm = std::make_unique<tVqxItem>();
        firm->Dane = PostalParty(QStringLiteral("Moja Firma"), QStringLiteral("5260250274"));
        UsersList()->Add(firm.get());
        UsersList()->SetCurrent(firm.release());
    }

    // Party items of the contractors list, as the chooser hands them over.
    TStringsWithObjects Parties(const QStringList &names)
    {
        TStringsWithObjects parties;
        for (const QString &name : names) {
            const qsizetype at = AddContractor(PostalParty(name, QStringLiteral("5260250274")));
            parties.append({name, ContractorsList()->GetItem(at)});
        }
        return parties;
    }

    TDataFixture m_data{
        tmp, {.Start = TDataSetup::TStart::DataLayer, .Parts =
                  [] {
                      RegisterPaymentsParts();
                      RegisterPostalPrintouts();
                  },
              .ResetOptions = false}};
};
