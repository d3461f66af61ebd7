// The operator's four questions: call, log type, year, list file.
#pragma once

// Fills RunSettings (and the tally's Year for the types that ask it); its
// window is closed again on return. Answers given on the command line
// (CommandLine) are not asked; when it gives every answer the run needs, the
// window is not opened at all.
void OperatorDialogue();
