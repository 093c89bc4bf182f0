#!/usr/bin/env bash
# Checks that stored fields are read and written by name where the compiler
# cannot tell. The numbered accessors of the generic items (GetCurr, SetBool,
# GetMDate, GetBStr and the rest) are protected: from outside an item's own
# class only a named slot of that class (TvqxSlot) reaches them, and the
# compiler refuses a bare number in whatever spelling, another class's slot
# and arithmetic on a slot. What it cannot see is read here:
#  - a class's own code calling them with a bare number (GetCurr(3u),
#    GetCurr(0x3), GetCurr((3)), GetCurr(3 + 0), the number on the next
#    line), refused but in the one-line accessor that names the slot
#    (Money Gross() const { return GetCurr(4); });
#  - NumberedSlots(item) (data/GenericSlotAccess.h), which reaches them with
#    any number: allowed only in the routines listed below, the tests whose
#    subject is the stream, the generic item or a list or file of plain
#    generic items (which have no names).
# Every source of the program's folders, tests, bench and fuzz is read
# (.h, .hpp, .hh, .inc, .ipp, .tpp, .cpp, .cc, .cxx).
# Run by the test command (CTest test FieldNames); exits 1 and names each
# offending line with the named accessors that use the slot: of the class
# whose code it is, or, for a call on an object (a free function's argument,
# a local), of the class the object is declared with.
#   scripts/check-field-names.sh [source root [folder...]]
# Without folders, the program's folders are read from the top CMakeLists.txt.
set -euo pipefail
check=check-field-names
. "$(dirname "${BASH_SOURCE[0]}")/source-folders.sh"
# The routines that may speak of slots by number: "file routine", the
# routine a test's Suite.Name, a function's or a class's name (a routine of
# a class body: the class).
allowed='
data/GenericSlotAccess.h TvqxSlotsOf
data/GenericSlotAccess.h NumberedSlots
bench/DataFileBench.cpp NewParty
fuzz/CommitGroupFuzz.cpp add
fuzz/DataFileFuzz.cpp NewEntry
fuzz/CommitGroupFuzz.cpp after
fuzz/CommitGroupFuzz.cpp stateOf
fuzz/ListJournalFuzz.cpp add
fuzz/ListJournalFuzz.cpp addLong
fuzz/ListJournalFuzz.cpp change
fuzz/ListJournalFuzz.cpp writeSeeds
bench/DocumentsInvoicesBench.cpp BindGeneric
bench/DocumentsInvoicesBench.cpp BindMikro
bench/DocumentsInvoicesBench.cpp ColumnGeneric
bench/DocumentsInvoicesBench.cpp ColumnMikro
bench/TaxesVatBench.cpp MakeRegisterList
tests/data/DataChild.cpp AddChildObjects
tests/data/DataChild.cpp add
tests/data/DataChild.cpp journal
tests/data/DataChild.cpp moveAhead
tests/data/DataChild.cpp stockLog
tests/data/DataChild.cpp together
tests/data/DataTestSupport.h AddPlainItem
tests/data/DataTestSupport.h PlainNames
tests/data/DataTestSupport.h PlainNamesInFileAlone
tests/data/DataTestSupport.h PlainFileBytes
tests/data/DataCommitTest.cpp DataCommit
tests/data/DataCommitTest.cpp StepOfTwoLists
tests/data/DataFileTest.cpp DataFileTest.AFileChangedOnDiskIsReadAgainAtTheNextCount
tests/data/DataFileTest.cpp DataFileTest.AStatedCountTheEntriesReadDoNotMeetIsDamage
tests/data/DataFileTest.cpp DataFileTest.AStepKeepingOneObjectPutsTheListBackAsItFoundIt
tests/data/JournalFoldTest.cpp JournalFold
tests/data/ListFileInStepsTest.cpp ListFileInSteps
tests/data/DataFileTest.cpp DataFileTest.LoadsOnFirstUseLocksAndSavesWithABackupCopy
tests/data/DataFileTest.cpp NamesOf
tests/data/DataFileTest.cpp NewItem
tests/data/ListJournalTest.cpp ListJournal.StockLogLinesGoWithTheirCommitOrAtTheNextStart
tests/data/DataSetsTest.cpp DataSetsTest
tests/data/DataSetsTest.cpp NewItem
tests/data/DeferredReadingTest.cpp DeferredReadingTest.DamagedImagesReadFromAFileAsReadingAtOnce
tests/data/DeferredReadingTest.cpp DeferredReadingTest.ListsEndUpAsReadingAtOnceMakesThem
tests/data/GenericItemsTest.cpp FillGeneric
tests/data/GenericItemsTest.cpp GenericItems.AccessorsOutsideTheirRangeDoNothing
tests/data/GenericItemsTest.cpp GenericItems.ExportRowAndHeader
tests/data/GenericItemsTest.cpp GenericItems.GoldenRoundTrips
tests/data/GenericItemsTest.cpp GenericItems.IsSameAndCopyDataFrom
tests/data/GenericItemsTest.cpp GenericItems.ItemFiles
tests/data/GenericItemsTest.cpp GenericItems.MikroBooleansMapOntoTwoBlocks
tests/data/GenericItemsTest.cpp GenericItems.NumbersSetAndClearedInAnyOrderReadAndStoreByIndex
tests/data/GenericItemsTest.cpp GenericItems.RawBooleanFlagAndDateBytesSurviveARewrite
tests/data/GenericItemsTest.cpp GenericItems.SettersNotifyOnlyOnChange
tests/data/GenericItemsTest.cpp GenericItems.ShortRecordKeepsTheRestOfTheFields
tests/data/GenericItemsTest.cpp GenericItems.TextsSetAndClearedInAnyOrderReadAndStoreByIndex
tests/data/ListJournalTest.cpp ItemRecord
tests/data/ListJournalTest.cpp ListJournal
tests/data/ListJournalTest.cpp CutCommits
tests/data/ListJournalTest.cpp ListJournal.AJournalLeftByASaveCutShortAfterItsRenameGoesWithoutAWord
tests/data/ListJournalTest.cpp ListJournal.AJournalOfAnotherFormOfTheFileIsKeptAsideWhateverTheFileHolds
tests/data/ListJournalTest.cpp ListJournal.AJournalPastItsBoundTakesAppendsUntilItsCeiling
tests/data/ListJournalTest.cpp ListJournal.AdditionsAreJournalledAndTakenOverAtTheNextLoad
tests/data/ListJournalTest.cpp ListJournal.AnyOtherChangeIsAFullSave
tests/data/ListJournalTest.cpp ListJournal.ChangedObjectsOfTheFileAreJournalledAsImagesAndReadBack
tests/data/ListJournalTest.cpp ListJournal.EachDamagedOrForeignImageCostsOnlyItself
tests/data/ListJournalTest.cpp ListJournal.EachDamagedOrForeignJournalCostsAtMostItsDamagedRecords
tests/data/ListJournalTest.cpp ListJournal.ListsChangedByOneStepAreOnDiskTogetherOrNotAtAll
tests/data/ListSideFilesTest.cpp AddNamed
tests/data/ListSideFilesTest.cpp NamesOf
tests/data/SlicedReadingTest.cpp ImageOf
tests/data/SlicedReadingTest.cpp NamesOf
tests/data/SlicedReadingTest.cpp SlicedReading.ObjectsAJournalReplacesWaitOnlyWhereAViewWasShownThem
tests/data/SlicedReadingTest.cpp SlicedReading.CountersCatchUpAsLoadDoes
tests/data/SlicedReadingTest.cpp SlicedReading.TheListEndsAsLoadLeavesIt
tests/data/SlicedReadingTest.cpp SlicedReading.WhatIsReadSoFarIsWhatTheListWillHold
tests/data/SlicedReadingTest.cpp SlicedReading.WhatLoadsTheListMeanwhileGetsItWholeAndOnce
tests/data/StoredStateTest.cpp StoredState
tests/data/VqxListTest.cpp ListTest.AChangeIsToldToEveryOwnerAboveIt
tests/data/VqxListTest.cpp ListTest.DataChangeStampChangesWithEveryStoredValueAndOwnedEntry
tests/data/VqxListTest.cpp ListTest.MarkingAndCurrentItem
tests/data/VqxListTest.cpp NameOf
tests/data/VqxListTest.cpp NewItem
tests/documents/NotyZamowieniaTest.cpp NotyZamowienia.GeneralOrderSelectionAndFiscalSums
tests/documents/NotyZamowieniaTest.cpp NotyZamowienia.NoteForASalesInvoicePrintedTwiceIsStoredOnce
tests/payments/FiscalReportsTest.cpp FiscalReports.GrossAmountsSurviveAReloadToTheGrosz
tests/staff/UmowyFileTest.cpp UmowyFile.AnOldRecordBecomesOneBillAndStaysOneAfterSaving
tests/taxes/KsiazkaFileTest.cpp KsiazkaTest.EachNamedValueOfAMonthIsStoredWhereOlderFilesKeepIt
tests/taxes/KsiazkaFileTest.cpp KsiazkaTest.AClosingStocktakingEnteredIsReadBackAsEnteredAndOlderMonthsAsBefore
tests/shell/StartupTest.cpp Startup
tests/taxes/MonthOrderTest.cpp StoredAmounts
tests/taxes/RejestrVatFileTest.cpp RejestrVatTest.EachNamedAmountOfAMonthIsStoredWhereOlderFilesKeepIt
tests/taxes/RyczaltFileTest.cpp RyczaltTest.EachNamedAmountOfAMonthIsStoredWhereOlderFilesKeepIt
tests/taxes/SkladkiZUSTest.cpp SkladkiZUS.TheReducedBaseSurvivesItsDateFieldToTheGrosz
tests/ui/FormCommitTest.cpp FormCommit.WhatAModalFormChangedIsOnDiskWhenItClosesWithOk
tests/ui/FormCommitTest.cpp FormCommit.AFormInsideAStepCommitsNothingOfIt
'
find "${scan[@]}" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.hh' -o -name '*.inc' -o -name '*.ipp' \
  -o -name '*.tpp' -o -name '*.cpp' -o -name '*.cc' -o -name '*.cxx' \) | sort |
  ALLOWED="$allowed" FOLDERS="${folders[*]}" perl -e '
    use strict; use warnings;
    my %allowed;
    for (split /\n/, $ENV{ALLOWED}) { my ($f, $r) = split " "; $allowed{$f}{$r} = 1 if defined $r }
    my %program = map { $_ => 1 } split / /, $ENV{FOLDERS};
    my $names = qr/(?:Get|Set)(?:B|M)?(?:Str|Int|Curr|Bool|Date|ExtFlag)/;
    # What a bare number may be spelled with besides its digits.
    my %plain = map { $_ => 1 } qw(int unsigned signed long short char size_t qsizetype qint32 quint32 qint64
      quint64 qint8 quint8 uint static_cast std);

    # The code of a file: comments and literals blanked, lines kept.
    sub code_of {
      my ($text) = @_;
      $text =~ s{(//[^\n]*)|(/\*.*?\*/)|("(?:[^"\\\n]|\\.)*")|(\x27(?:[^\x27\\\n]|\\.)*\x27)}{
        my $m = $&; defined $1 ? "" : defined $2 ? ($m =~ tr/\n//cdr) : defined $3 ? "\"\"" : "0"
      }gse;
      return $text;
    }
    # Whether an argument is a number in any spelling: a literal, or
    # literals with operators, parentheses and casts.
    sub bare {
      my ($arg) = @_;
      return 0 unless $arg =~ /\d/;
      (my $rest = $arg) =~ s/\b(?:0[xX][0-9a-fA-F\x27]+|0[bB][01\x27]+|\d[\d\x27]*(?:\.\d*)?(?:[eE][+-]?\d+)?)[uUlLzZfF]*\b//g;
      for my $word ($rest =~ /([A-Za-z_]\w*)/g) { return 0 unless $plain{$word} }
      return 1;
    }
    # The number a bare argument spells (its text when it cannot be worked out).
    sub value {
      my ($arg) = @_;
      (my $e = $arg) =~ s/static_cast\s*<[^<>]*>//g;
      $e =~ s/\bstd\s*::\s*//g;
      $e =~ s/\b[A-Za-z_]\w*//g;
      $e =~ s/\x27//g;
      $e =~ s/\b(0[xX][0-9a-fA-F]+|0[bB][01]+|\d+(?:\.\d*)?)[uUlLzZfF]+/$1/g;
      $e =~ s/\s+//g;
      return $arg =~ s/\s+//gr unless $e =~ /^[\d()+\-*\/%<>|&^~xXa-fA-FbB.]+$/;
      my $v = eval $e;
      return defined $v ? int($v) : $arg =~ s/\s+//gr;
    }
    # The argument list after an opening parenthesis at $pos: the first
    # argument and whether another follows.
    sub arguments {
      my ($code, $pos) = @_;
      my ($depth, $first) = (0, undef);
      for (my $i = $pos; $i < length $code; ++$i) {
        my $c = substr($code, $i, 1);
        if ($c eq "(" || $c eq "[" || $c eq "{") { ++$depth }
        elsif ($c eq ")" || $c eq "]" || $c eq "}") {
          return (substr($code, $pos, $i - $pos), 0) if $depth == 0 && !defined $first;
          return ($first, 1) if $depth == 0;
          --$depth;
        } elsif ($c eq "," && $depth == 0) {
          return (substr($code, $pos, $i - $pos), 1) unless defined $first;
        } elsif ($c eq ";") { last }
      }
      return ("", 0);
    }
    # The routine each line of a file belongs to: the test (Suite.Name), the
    # function or the class whose body it is in, at the outermost level.
    sub routines {
      my ($code) = @_;
      my @lines = split /\n/, $code, -1;
      my (@routine, @kinds, $pending, $current);
      for my $line (@lines) {
        my $depth = grep { $_ } @kinds;
        if ($depth == 0 && $line !~ /^\s*#/) {
          if ($line =~ /^\s*TEST(?:_F|_P)?\s*\(\s*(\w+)\s*,\s*(\w+)/) { $pending = "$1.$2" }
          elsif ($line =~ /^\s*(?:template\s*<[^>]*>\s*)?(?:class|struct)\s+(\w+)(?!\s*;)/) { $pending = $1 }
          elsif ($line =~ /^\s*namespace\b|^\s*extern\s+"/) { $pending = undef }
          elsif ($line =~ /^\s*[A-Za-z_][\w\s:<>,*&~]*?\b([A-Za-z_~][\w:~]*)\s*\(/ && $line !~ /^\s*(?:return|if|for|while|switch)\b/) {
            $pending = $1;
          }
        }
        push @routine, $current;
        for my $c ($line =~ /([{}])/g) {
          if ($c eq "{") {
            my $opens = (grep { $_ } @kinds) == 0 && defined $pending;
            if ((grep { $_ } @kinds) == 0 && !$opens && $line =~ /^\s*(?:namespace\b|extern\s+")/) { push @kinds, 0; next }
            push @kinds, 1;
            if ($opens) { $current = $pending; $routine[-1] = $current }
          } else {
            pop @kinds;
            $current = undef if !grep { $_ } @kinds;
          }
        }
        $pending = undef if $line =~ /;\s*$/ && !grep { $_ } @kinds;
      }
      return \@routine;
    }

    my (@files, %code, %named, %base);
    while (my $f = <STDIN>) {
      chomp $f;
      push @files, $f;
      open my $in, "<", $f or die "$f: $!";
      local $/;
      $code{$f} = code_of(scalar <$in>);
      close $in;
      # The named accessors of each class: one-line definitions calling
      # one numbered accessor with a number, in a class body or as
      # Class::Name; and each class'"'"'s first base.
      my ($top) = $f =~ m{^([^/]+)/};
      next unless $program{$top};
      my ($class, $depth, $classDepth) = (undef, 0, -1);
      for my $line (split /\n/, $code{$f}) {
        if ($line =~ /^\s*(?:class|struct)\s+(\w+)\s*(?:final\s*)?:\s*(?:public\s+|virtual\s+)*([\w:]+)/) {
          $base{$1} //= $2;
        }
        if ($line =~ /^\s*(?:class|struct)\s+(\w+)[^;]*$/ && $line !~ /\(/) { $class = $1; $classDepth = $depth }
        my @calls;
        while ($line =~ /\b($names)\s*\(/g) {
          my ($arg) = arguments($line, pos($line));
          push @calls, [$1, $arg];
        }
        if (@calls == 1 && bare($calls[0][1])
            && $line =~ /^\s*(?:[\w:<>,*&\s]+?\s)?[*&]?([A-Za-z_][\w:~]*)\s*\([^()]*\)\s*(?:const\s*)?(?:noexcept\s*)?(?:override\s*|final\s*)*\{[^{};]*;\s*\}\s*$/
            && $line !~ /(?:\.|->)\s*$names\s*\(/) {
          my $name = $1;
          my $owner = $name =~ s/^(\w+)::// ? $1 : $depth > $classDepth ? $class : undef;
          my $slot = value($calls[0][1]);
          my $call = $calls[0][0];
          $call =~ s/^Set/Get/;
          push @{$named{$owner}{"$call($slot)"}}, "$name()" if defined $owner && $name !~ /^$names$/;
        }
        $depth += () = $line =~ /\{/g;
        $depth -= () = $line =~ /\}/g;
        ($class, $classDepth) = (undef, -1) if $depth <= $classDepth;
      }
    }
    # The named accessors of a class and its bases that use the slot.
    sub named_for {
      my ($class, $key) = @_;
      my (@names, %seen);
      for (my $c = $class; defined $c && !$seen{$c}++; $c = $base{$c}) {
        push @names, map { "$c\::$_" } @{$named{$c}{$key} // []};
      }
      my %once;
      return grep { !$once{$_}++ } @names;
    }

    my $bad = 0;
    for my $f (@files) {
      my $code = $code{$f};
      my $routine = routines($code);
      my ($top) = $f =~ m{^([^/]+)/};
      my @lines = split /\n/, $code, -1;
      my $line_of = sub { my $pos = shift; return (substr($code, 0, $pos) =~ tr/\n//) };
      my $allows = sub { my $n = shift; my $r = $routine->[$n];
        return $allowed{$f}{"*"} || (defined $r && $allowed{$f}{$r}) };
      while ($code =~ /\bNumberedSlots\s*\(/g) {
        my $n = $line_of->(pos($code));
        next if $allows->($n);
        printf "%s:%d: NumberedSlots in %s: slots by number only in the routines listed in scripts/check-field-names.sh (tests of the stream and of plain generic items); speak by the class'"'"'s named accessors\n",
          $f, $n + 1, $routine->[$n] // "the file'"'"'s top level";
        $bad = 1;
      }
      while ($code =~ /(?<!\w)($names)\s*\(/g) {
        my ($call, $at) = ($1, pos($code));
        my ($arg, $more) = arguments($code, $at);
        # A getter takes the slot alone, a setter the slot and the value
        # (a date control taking SetDate(0) is no field).
        next if $call =~ /^Set/ && !$more;
        next if $call =~ /^Get/ && $more;
        next unless bare($arg);
        my $n = $line_of->($at);
        next if $allows->($n);
        my $line = $lines[$n];
        next if $line =~ /\bNumberedSlots\s*\(/;
        # The one-line accessor that names the slot, on the object itself.
        next if $line =~ /^\s*(?:[\w:<>,*&\s]+?\s)?[*&]?([A-Za-z_][\w:~]*)\s*\([^()]*\)\s*(?:const\s*)?(?:noexcept\s*)?(?:override\s*|final\s*)*\{[^{};]*;\s*\}\s*$/
          && $line !~ /(?:\.|->)\s*$names\s*\(/ && (() = $line =~ /\b$names\s*\(/g) == 1;
        my $slot = value($arg);
        my $r = $routine->[$n];
        my $class = defined $r && $r =~ /^(\w+)::/ ? $1 : $r;
        $class = undef unless defined $class && ($named{$class} || $base{$class});
        # Called on an object (a free function'"'"'s argument, a local): the
        # class it is declared with, the nearest declaration before the call.
        my $before = substr($code, 0, $at);
        if ($before =~ /\b([A-Za-z_]\w*)\s*(?:\.|->)\s*$names\s*\($/) {
          my $object = $1;
          my $type;
          while ($before =~ /\b([A-Za-z_]\w*)(?:\s*<[^<>;(){}]*>)?\s*(?:const\s*)?[&*]*\s*(?:const\s*)?\b\Q$object\E\s*[,)=;{\[]/g) {
            $type = $1 unless $1 =~ /^(?:return|const|auto|else|case|delete|new)$/;
          }
          $class = $type if defined $type && ($named{$type} || $base{$type});
        }
        (my $get = $call) =~ s/^Set/Get/;
        my @names = defined $class ? named_for($class, "$get($slot)") : ();
        my $hint;
        if (@names) {
          splice @names, 6, @names - 6, "..." if @names > 6;
          $hint = "use the class'"'"'s named accessor: " . join(", ", @names);
        } else {
          $hint = "no named accessor of " . ($class // "the item'"'"'s class") . " uses that slot yet: add one, named as its field table names the field";
        }
        printf "%s:%d: %s(%s): a stored field by its bare number; %s\n", $f, $n + 1, $call, $slot, $hint;
        $bad = 1;
      }
    }
    if ($bad) {
      print "check-field-names: stored fields are read and written through their named accessors; a bare slot number belongs only in the accessor that names it and in the routines listed in the script\n";
      exit 1;
    }
  '
