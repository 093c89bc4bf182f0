#pragma once
// Whether an object given up by a list still waits in the retire bin
// (RetireObject, VqxList.h), where it stays to the program's end (nothing
// knows what may still hold it).
class TVqxPersistent;

bool ObjectRetired(const TVqxPersistent *object);
