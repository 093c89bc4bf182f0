#pragma once
// The bodies of an object's sub-lists that are made on first use: an empty
// body (no entries, list value 0) read into a list never made leaves it
// unmade, any other body is read into the list as it stands; an unmade list
// is written as an empty body. So objects whose sub-lists stay empty carry
// no list objects, and their records are written back unchanged.
class TVqxSubList;
class tVqxStream;

void LoadSubListBody(TVqxSubList &list, tVqxStream &stream);
void SaveSubListBody(const TVqxSubList &list, tVqxStream &stream);
