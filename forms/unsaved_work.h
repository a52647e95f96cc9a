#pragma once

class Failure;

// A window whose controls hold what the user typed and has not yet saved to its file. A failure
// that is about to end the program asks such a window first, so that nothing typed is lost
// unasked.
class UnsavedWork {
public:
    virtual ~UnsavedWork() = default;

    // Asks the user whether to save what the window holds before the program ends at the failure,
    // and saves it if so. True where the program may end: nothing was unsaved, the user chose not
    // to save, or the Save wrote the file. Throws KeptFailure where the Save fails.
    virtual bool mayEndAfter(const Failure& failure) = 0;
};
