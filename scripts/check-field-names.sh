#!/usr/bin/env bash
# Checks that stored fields are read and written by name: a call of a generic
# item's numbered accessor (GetCurr, SetBool, GetMDate, GetBStr and the rest)
# with a bare number for its slot, e.g. d.GetCurr(3), is refused everywhere but
# in the stream and generic-item code of data/ and in a named accessor's own
# one-line definition on the object itself
# (Money Gross() const { return GetCurr(4); }), where the number gets its
# name. Tests, benchmarks and fuzz targets speak by name as well, but for the
# few whose subject is the stream, the generic item or a list, file or
# journal of plain generic items (which have no names), listed below.
# Run by the test command (CTest test FieldNames); exits 1 and names each
# offending line with the named accessors that use the same slot.
#   scripts/check-field-names.sh [source root [folder...]]
# Without folders, the program's folders are read from the top CMakeLists.txt.
set -euo pipefail
check=check-field-names
. "$(dirname "${BASH_SOURCE[0]}")/source-folders.sh"
# Where the slot number is the subject: the generic items and their stream,
# and the tests (and the journal's fuzz target) of those and of lists, files
# and journals of plain generic items.
allowed='
data/CommonObject.h
data/CommonObject.cpp
data/GenericItems.h
data/GenericItems.cpp
data/VqxStream.h
data/VqxStream.cpp
tests/data/CommonObjectTest.cpp
tests/data/GenericItemsTest.cpp
tests/data/VqxStreamTest.cpp
tests/data/VqxListTest.cpp
tests/data/ListJournalTest.cpp
tests/data/ListSideFilesTest.cpp
tests/data/DataFileTest.cpp
tests/data/DeferredReadingTest.cpp
tests/data/SlicedReadingTest.cpp
tests/data/DataChild.cpp
tests/data/DataCommitTest.cpp
tests/data/DataSetsTest.cpp
tests/data/StoredStateTest.cpp
tests/ui/FormCommitTest.cpp
bench/DataFileBench.cpp
fuzz/ListJournalFuzz.cpp
'
find "${scan[@]}" \( -name '*.h' -o -name '*.cpp' \) -type f | sort |
  ALLOWED="$allowed" FOLDERS="${folders[*]}" perl -e '
    use strict; use warnings;
    my %allowed = map { $_ => 1 } grep { length } split /\s+/, $ENV{ALLOWED};
    my %program = map { $_ => 1 } split / /, $ENV{FOLDERS};
    # A getter takes the slot alone, a setter the slot and the value (a
    # date control taking SetDate(0) is no field).
    my $acc = qr/\b((?:Get(?:B|M)?(?:Str|Int|Curr|Bool|Date|ExtFlag))(?=\(\s*\d+\s*\))|(?:Set(?:B|M)?(?:Str|Int|Curr|Bool|Date|ExtFlag))(?=\(\s*\d+\s*,))\(\s*(\d+)/;
    # A named accessor defined on one line with one statement for its body.
    my $definition = qr/^\s*(?:[\w:<>,*&\s]+?\s)?[*&]?([A-Za-z_][\w:~]*)\s*\([^()]*\)\s*(?:const\s*)?(?:noexcept\s*)?(?:override\s*|final\s*)*\{[^{};]*;\s*\}\s*$/;
    my (@files, %text, %named);
    while (my $f = <STDIN>) {
      chomp $f;
      push @files, $f;
      open my $in, "<", $f or die "$f: $!";
      my @lines = <$in>;
      close $in;
      my $block = 0;
      for my $line (@lines) {
        # Comments and string literals say nothing to the compiler.
        my $code = $line;
        if ($block) {
          if ($code =~ s{^.*?\*/}{}) { $block = 0 } else { $code = "" }
        }
        $code =~ s{"(?:[^"\\]|\\.)*"}{""}g;
        $code =~ s{/\*.*?\*/}{}g;
        if ($code =~ s{/\*.*$}{}) { $block = 1 }
        $code =~ s{//.*$}{};
        $line = $code;
      }
      $text{$f} = \@lines;
      my ($top) = $f =~ m{^([^/]+)/};
      next unless $program{$top};
      for my $code (@lines) {
        next unless $code =~ $definition;
        next if $code =~ /(?:\.|->)\s*(?:Get|Set)(?:B|M)?(?:Str|Int|Curr|Bool|Date|ExtFlag)\(\s*\d/;
        my $name = $1;
        $name =~ s/^.*:://;
        my @calls = $code =~ /$acc/g;
        next unless @calls == 2;
        next if $name =~ /^(?:Get|Set)(?:B|M)?(?:Str|Int|Curr|Bool|Date|ExtFlag)$/;
        push @{$named{"$calls[0]($calls[1])"}}, [$name, $f];
      }
    }
    my $bad = 0;
    for my $f (@files) {
      next if $allowed{$f};
      my $lines = $text{$f};
      my %seen = ($f => 1);
      (my $own = $f) =~ s/\.cpp$/.h/;
      $seen{$own} = 1;
      # The headers the file includes (read from the file: the literals
      # were blanked above).
      open my $in, "<", $f or die;
      while (<$in>) { $seen{$1} = 1 if /^\s*#\s*include\s*"([^"]+)"/ }
      close $in;
      for my $n (0 .. $#$lines) {
        my $code = $lines->[$n];
        next unless $code =~ $acc;
        my ($top) = $f =~ m{^([^/]+)/};
        # The definition of a named accessor, on the object itself.
        next if $code =~ $definition && $code !~ /(?:\.|->)\s*(?:Get|Set)(?:B|M)?(?:Str|Int|Curr|Bool|Date|ExtFlag)\(\s*\d/;
        while ($code =~ /$acc/g) {
          my ($call, $slot) = ($1, $2);
          my @all = @{$named{"$call($slot)"} // []};
          my @near = grep { $seen{$_->[1]} } @all;
          my @use = @near ? @near : @all;
          my %once;
          my @names = grep { !$once{$_}++ } map { "$_->[0]() ($_->[1])" } @use;
          my $hint;
          if (!@names) {
            $hint = "no named accessor uses that slot yet: add one to the class, named as its field table names the field";
          } else {
            splice @names, 6, @names - 6, "..." if @names > 6;
            $hint = "use the class\x27s named accessor: " . join(", ", @names);
          }
          printf "%s:%d: %s(%s): a stored field by its bare number; %s\n", $f, $n + 1, $call, $slot, $hint;
          $bad = 1;
        }
      }
    }
    if ($bad) {
      print "check-field-names: stored fields are read and written through their named accessors; a bare slot number belongs only in the stream and generic-item code of data/ and in the accessor that names it\n";
      exit 1;
    }
  '
