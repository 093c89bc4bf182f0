#include "DataTestSupport.h"

#include "core/Cp1250.h"
#include "data/TextArena.h"

TEST(TextArena, TextsReadBackExactlyAndChangeApart)
{
    // The block is likely to reuse this freed memory: nothing in it reads
    // as the end of a text.
    {
        QString dirt(9000, u'x');
        dirt.detach();
    }
    TTextArena arena;
    const QString firm = QStringLiteral(u"Zakład Usług „Żuraw” Sp. z o.o.");
    const QString street = QStringLiteral(u"ul. Świętokrzyska 12/4");
    QString a = arena.Decode(EncodeCp1250(firm));
    QString b = arena.Decode(EncodeCp1250(street));
    EXPECT_EQ(a, firm);
    EXPECT_EQ(b, street);
    EXPECT_TRUE(arena.Decode(QByteArrayView()).isNull());
    // Each ends where a text of its own would (utf16() reads up to NUL).
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t *>(a.utf16())), firm);
    EXPECT_TRUE(a.isSharedWith(b)); // one block

    // An equal text given as likely is that text itself.
    const QString likely = a;
    EXPECT_EQ(arena.Decode(EncodeCp1250(firm), likely).constData(), likely.constData());
    EXPECT_EQ(arena.Decode(EncodeCp1250(street), likely), street);

    // A text changed gets characters of its own: the others stay.
    a.append(QStringLiteral(" (oddział)"));
    b[0] = u'U';
    EXPECT_EQ(a, firm + QStringLiteral(" (oddział)"));
    EXPECT_EQ(b, QStringLiteral(u"Ul. Świętokrzyska 12/4"));
    EXPECT_EQ(likely, firm);
    EXPECT_EQ(arena.Decode(EncodeCp1250(street)), street);
}

TEST(TextArena, ManyAndLongTextsOutliveTheirBlocksAndTheArena)
{
    std::vector<QString> texts;
    QString longText;
    {
        TTextArena arena;
        // More than one block's worth, and one text longer than a block.
        for (int i = 0; i < 5000; ++i)
            texts.push_back(arena.Decode(EncodeCp1250(QStringLiteral(u"Kontrahent nr %1 – Łódź").arg(i))));
        longText = arena.Decode(QByteArray(20000, 'x'));
    }
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(texts[size_t(i)], QStringLiteral(u"Kontrahent nr %1 – Łódź").arg(i)) << i;
    EXPECT_FALSE(texts.front().isSharedWith(texts.back()));
    EXPECT_EQ(longText, QString(20000, u'x'));
}
