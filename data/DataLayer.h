#pragma once
// The data layer: persistent objects, lists bound to kinds of data and their files.
