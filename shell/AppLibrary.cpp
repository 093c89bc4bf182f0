// The application library: the shell and the business folders.
// (This unit keeps the library non-empty while folders are still being filled.)
