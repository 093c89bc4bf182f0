// libFuzzer target of the bank-file writers' input: the parties, the title,
// the texts of the tax and ZUS fields and the amount of a transfer, taken
// from the bytes, written as an Elixir-O record and as Videotel lines. A
// record is either refused with the program's error or holds exactly its 15
// fields (8 of them quoted), no control character and only characters the
// Windows-1250 file stores; a Videotel line keeps its number of fields and
// its characters likewise.
#include "core/Cp1250.h"
#include "core/Dane.h"
#include "core/Exceptions.h"
#include "data/GenericItems.h"
#include "data/VqxList.h"
#include "payments/BankExport.h"
#include "payments/Przelewy.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The fields outside the quoted parts of a line, split at the separator; -1
// when a quote is left open.
int FieldCount(const QString &line, QChar separator)
{
    int fields = 1;
    bool quoted = false;
    for (QChar c : line) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && c == separator)
            ++fields;
    }
    return quoted ? -1 : fields;
}

// Stops the run with the line that broke a rule, for the report.
[[noreturn]] void Fail(const char *rule, const QString &line)
{
    std::fprintf(stderr, "%s: %s\n", rule, line.toUtf8().constData());
    std::abort();
}

void CheckCharacters(const QString &line)
{
    for (QChar c : line) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || !IsCp1250Char(c))
            Fail("character", line);
    }
}

void CheckVideotel(const TCustomPrzelew &p, int fields)
{
    try {
        const QString line = p.VideoTelString();
        CheckCharacters(line);
        if (FieldCount(line, u' ') != fields)
            Fail("fields", line);
    } catch (const Exception &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    RegisterListClasses();
    RegisterGenericClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 9)
        return 0;
    // The amount in ten-thousandths of a złoty, then one byte choosing how
    // the texts are read, then the texts separated by 0x1E.
    qint64 units = 0;
    std::memcpy(&units, data, sizeof units);
    const bool cp1250 = data[8] & 1;
    const QByteArray rest(reinterpret_cast<const char *>(data) + 9, qsizetype(size - 9));
    QList<QString> texts;
    for (const QByteArray &part : rest.split('\x1e'))
        texts.append(cp1250 ? DecodeCp1250(part) : QString::fromUtf8(part));
    while (texts.size() < 20)
        texts.append(QString());

    TDane payer, recipient;
    payer.Nazwa = texts[0];
    payer.Adres = texts[1];
    payer.Kod = texts[2];
    payer.Miasto = texts[3];
    payer.Konto = texts[4];
    payer.NIP = texts[5];
    recipient.Imie = texts[6];
    recipient.Nazwisko = texts[7];
    recipient.Nazwa = texts[8];
    recipient.Adres = texts[9];
    recipient.Kod = texts[10];
    recipient.Miasto = texts[11];
    recipient.Konto = texts[12];
    const QString &title = texts[13];
    const Money amount = Money::FromUnits(units);

    try {
        QString line;
        ElixirLine(payer, recipient, title, line, amount, 39247);
        CheckCharacters(line);
        if (line.count(u'"') != 16 || FieldCount(line, u',') != 15)
            Fail("fields", line);
    } catch (const Exception &) {
    }

    TPrzelew ordinary;
    ordinary.Zleceniodawca = payer;
    ordinary.Odbiorca = recipient;
    ordinary.SetTitle(title);
    ordinary.SetAmount(amount);
    CheckVideotel(ordinary, 9);

    TPrzelewPodatki tax;
    tax.Zleceniodawca = payer;
    tax.Odbiorca = recipient;
    tax.SetAmount(amount);
    tax.SetpodTypID(texts[14]);
    tax.SetpodID(texts[15]);
    tax.SetpodFormularz(texts[16]);
    tax.SetpodZobowiazanie(texts[17]);
    tax.SetpodOkres(texts[18]);
    CheckVideotel(tax, 14);

    TPrzelewZUS zus;
    zus.Zleceniodawca = payer;
    zus.Odbiorca = recipient;
    zus.SetAmount(amount);
    zus.SetzusTypIDuzup(texts[14]);
    zus.SetzusIDuzup(texts[15]);
    zus.SetzusTypWplaty(texts[16]);
    zus.SetzusNrDekl(texts[17]);
    zus.SetzusDeklaracja(texts[18]);
    CheckVideotel(zus, 14);
    FreeRetiredObjects();
    return 0;
}
