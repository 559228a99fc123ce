#!/usr/bin/perl
# Reads a database file with Palm::PDB and prints what it found, one item a line:
# name, type, creator, record count, AppInfo block in hex, then "id attributes data-hex"
# per record.
use strict;
use warnings;
use Palm::PDB;
use Palm::Raw;

my $pdb = Palm::PDB->new;
$pdb->Load($ARGV[0]);
print "name=$pdb->{name}\n";
print "type=$pdb->{type}\n";
print "creator=$pdb->{creator}\n";
print "count=", scalar @{$pdb->{records}}, "\n";
print "appinfo=", unpack("H*", $pdb->{appinfo} // ""), "\n";
for my $record (@{$pdb->{records}}) {
    my $a = $record->{attributes};
    my $byte = ($record->{category} // 0) & 0x0f;
    $byte |= 0x80 if $a->{Delete};
    $byte |= 0x40 if $a->{Dirty};
    $byte |= 0x20 if $a->{Busy};
    $byte |= 0x10 if $a->{Secret};
    printf "record=%d %02x %s\n", $record->{id}, $byte, unpack("H*", $record->{data});
}
