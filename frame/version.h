/* The plug-in's version, written here and nowhere else: the plug-in's name
   and about texts, the version resources of Kovinard.dll and of the rule
   checker, the guide and the release zip's name all take it from here.
   Plain C, since the resource compiler reads it too. */
#pragma once

#define KOVINARD_VERSION_TEXT "1.06b"
/* The same for Windows' version resource: 1.06, and the letter b as 2. */
#define KOVINARD_VERSION_NUMBERS 1, 6, 2, 0
#define KOVINARD_COPYRIGHT "Copyright (C) 2026 Kovinard project"
