#pragma once

class Oddelenie;

// What the dialogs over the main window read of it: the department's goods and purchases, read
// only. The main window gives it; a dialog needs nothing else of the window.
class DepartmentView {
public:
    virtual const Oddelenie& DajOddelenie() const = 0;

protected:
    virtual ~DepartmentView() = default;
};
