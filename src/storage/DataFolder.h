#pragma once

#include "storage/Result.h"

#include <QString>

class DatabazaTovaru;
class DatabazaNakupov;

// The folder the two databases live in, as a start finds it and leaves it for the run.
class DataFolder {
public:
    // Where the databases of `folder` really are. That is the folder itself, unless "tovar.dtb"
    // and "nakupy.dtb" in it are symbolic links: then it is the one folder where both lead, to
    // files of the same names, and the program works there, so that a cleanup or a restore, which
    // give the files new names, never part a link from its file. Links that lead elsewhere (other
    // names, two folders, nowhere) or a link beside a plain file are refused with the reason.
    static Result<QString> find(const QString& folder);

    // With both databases open and locked, before they are loaded: finishes or undoes what a
    // restore or a cleanup that was ended part way left in the folder, and removes what copies of
    // the day ended part way left in its folder of daily copies. Only names the program makes are
    // touched. Tells what the user should know (empty for nothing); fails when the databases
    // cannot be put in order.
    static Result<QString> putInOrder(DatabazaTovaru& goods, DatabazaNakupov& purchases);
};
