#include "core/EmailAddress.h"

#include <gtest/gtest.h>

TEST(EmailAddress, IsValidEmail)
{
    const struct {
        const char16_t *address;
        bool valid;
    } cases[] = {
        {u"jan@firma.pl", true},
        {u"jan@abc.", false},           // ends with a dot
        {u"jan@a.p", false},            // three characters after '@'
        {u"jan@a.pl", true},            // four
        {u"  JAN.Kowalski@Firma.PL  ", true},
        {u"jan kowalski@firma.pl", false},
        {u"jan@firma.pl,ola@firma.pl", false},
        {u"@firma.pl", false},
        {u"janfirma.pl", false},
        {u"jan@firmapl", false},
        {u"a@b.c", false},
        {u"", false},
        {u"jan@x.pl@firma.pl", true},   // the part up to a second '@' counts
        {u"jan@x@firma.pl", false},
        {u"\tjan@firma.pl\r\n", true},  // surrounding control characters are trimmed
        {u"jan@firma.pl\r\nBcc: x@y.pl", false},
        {u"jan@firma.pl\nbcc:x@y.pl", false}, // a line break inside never passes
        {u"łucja@żółw.pl", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsValidEmail(QString::fromUtf16(c.address)), c.valid) << QString::fromUtf16(c.address).toStdString();
}

TEST(EmailAddress, MailtoLink)
{
    EXPECT_EQ(MailtoLink(u" jan@firma.pl ", true),
              QStringLiteral("<IMG src=\"res://GRID_MAIL\"> <A HREF=\"mailto:jan@firma.pl\">jan@firma.pl</A>"));
    EXPECT_EQ(MailtoLink(u"Jan.K+faktury@firma.pl", false),
              QStringLiteral("<A HREF=\"mailto:Jan.K+faktury@firma.pl\"><IMG src=\"res://GRID_MAIL\"></A> "));
    EXPECT_EQ(MailtoLink(u"jan@a.p", true), QString());
    EXPECT_EQ(MailtoLink(u"", false), QString());
}

TEST(EmailAddress, MailtoLinkCannotAddHeadersOrMarkup)
{
    // A valid-looking address that carries a query would add a Bcc header and
    // a subject; one with a quote would leave the attribute.
    EXPECT_EQ(MailtoLink(u"jan@firma.pl?bcc=ola@obcy.pl&subject=x", false),
              QStringLiteral("<A HREF=\"mailto:jan@firma.pl%3Fbcc%3Dola@obcy.pl%26subject%3Dx\">"
                             "<IMG src=\"res://GRID_MAIL\"></A> "));
    EXPECT_EQ(MailtoLink(u"a\"><b>@firma.pl", true),
              QStringLiteral("<IMG src=\"res://GRID_MAIL\"> <A HREF=\"mailto:a%22%3E%3Cb%3E@firma.pl\">"
                             "a&quot;&gt;&lt;b&gt;@firma.pl</A>"));
    // Polish letters go into the link as UTF-8 and stay in the text.
    EXPECT_EQ(MailtoLink(u"łucja@firma.pl", true),
              QStringLiteral("<IMG src=\"res://GRID_MAIL\"> <A HREF=\"mailto:%C5%82ucja@firma.pl\">") +
                  QString::fromUtf16(u"łucja@firma.pl</A>"));
}

TEST(EmailAddress, MailtoLinkExCarriesSafeSubjectAndBody)
{
    // A subject trying to add a recipient loses its '&' and '='; the blanks
    // are encoded; the body comes only with a subject.
    EXPECT_EQ(MailtoLinkEx(u"jan@firma.pl", u"Oferta &bcc=ola@obcy.pl", u"Dzień dobry!\r\nCena: 5", false),
              QString::fromUtf16(u"<A HREF=\"mailto:jan@firma.pl?SUBJECT=Oferta%20bccolaobcy.pl&BODY=Dzie%C5%84%20dobry"
                                 u"Cena%205\"><IMG src=\"res://GRID_MAIL\"></A> "));
    EXPECT_EQ(MailtoLinkEx(u"jan@firma.pl", u"", u"tresc", true), MailtoLink(u"jan@firma.pl", true));
    EXPECT_EQ(MailtoLinkEx(u"zly", u"x", u"y", true), QString());
    // Cut to 50 characters with an ellipsis.
    const QString link = MailtoLinkEx(u"jan@firma.pl", QString(60, QLatin1Char('a')), u"", true);
    EXPECT_TRUE(link.contains(QStringLiteral("?SUBJECT=") + QString(47, QLatin1Char('a')) + QStringLiteral("%E2%80%A6\"")))
        << link.toStdString();
}

TEST(EmailAddress, UrlChecksAndHostText)
{
    struct Case {
        const char16_t *url;
        bool valid;
        const char16_t *host;
    };
    const Case cases[] = {
        {u"a.pl", true, u"a.pl"},
        {u"a.p", false, u"a.p"},
        {u" HTTP://WWW.Morwek.example/strona?x=1 ", true, u" http:"},
        {u"HTTP://WWW.Morwek.example/strona?x=1", true, u"morwek.example"},
        {u"https://www.morwek.example/a/b", true, u"morwek.example"},
        {u"http://x.pl?q=/a", true, u"x.pl"},
        {u"bez kropki", false, u"bez kropki"},
        {u"ma blank.pl", false, u"ma blank.pl"},
    };
    for (const Case &c : cases) {
        const QString url = QString::fromUtf16(c.url);
        EXPECT_EQ(IsValidUrl(url), c.valid) << url.toStdString();
        EXPECT_EQ(UrlHostText(url), QString::fromUtf16(c.host)) << url.toStdString();
    }
}
