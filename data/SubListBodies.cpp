/*
 * Reads and writes sub-list bodies so that a list not yet made stays unmade when its body is
 * empty.
 */
#include "data/SubListBodies.h"

#include "data/VqxList.h"
#include "data/VqxStream.h"

void LoadSubListBody(TVqxSubList &list, tVqxStream &stream)
{
    const qint64 start = stream.Position();
    const qint16 count = stream.ReadInt16();
    const qint32 value = stream.ReadInt32();
    if (count == 0 && value == 0 && !list.IfMade())
        return;
    // The six header bytes were only peeked at, and LoadBody expects them again.
    stream.SetPosition(start);
    list.LoadBody(stream);
}

void SaveSubListBody(const TVqxSubList &list, tVqxStream &stream)
{
    if (const tVqxList *made = list.IfMade()) {
        made->SaveToStream(stream);
        return;
    }
    stream.WriteInt16(0);
    stream.WriteInt32(0);
}
