#pragma once
// Whether an object given up by a list still waits in the retire bin
// (RetireObject, VqxList.h): the safe point that frees the bin first looks
// whether anything still shows such an object.
class TVqxPersistent;

bool ObjectRetired(const TVqxPersistent *object);
