// libFuzzer target of the news-feed reader: any bytes read into a channel as
// a downloaded feed. The reader may only raise its own error; a text it does
// not take leaves the channel's news as they were.
#include "core/Exceptions.h"
#include "data/GenericItems.h"
#include "data/VqxList.h"
#include "net/KanalRSS.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The reader leaves its trace beside the data: a folder of the run's own.
    const QString home = QDir::tempPath() + QStringLiteral("/morwek-fuzz-feed-%1/").arg(::getpid());
    QDir().mkpath(home);
    qputenv("MORWEK_HOME", QFile::encodeName(home));
    RegisterListClasses();
    RegisterGenericClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static TKanalRSS *channel = new TKanalRSS;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const qsizetype before = channel->Wiadomosci().Count();
        if (!channel->ReadFeedBytes(bytes) && channel->Wiadomosci().Count() != before)
            std::abort();
        for (qsizetype i = 0; i < channel->Wiadomosci().Count(); ++i) {
            auto *news = dynamic_cast<TInformacjaRSS *>(channel->Wiadomosci().GetItem(i));
            if (!news)
                std::abort();
            (void)news->OpisHtmlDoListy();
        }
    } catch (const Exception &) {
    }
    FreeRetiredObjects();
    return 0;
}
