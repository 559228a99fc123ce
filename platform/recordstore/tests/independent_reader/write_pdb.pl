#!/usr/bin/perl
# Writes a database file with Palm::PDB: write_pdb.pl FILE NAME APPINFO-HEX [ID:DIRTY:CATEGORY:DATA-HEX]...
use strict;
use warnings;
use Palm::PDB;
use Palm::Raw;

my ($file, $name, $appinfo, @records) = @ARGV;
my $pdb = Palm::Raw->new;
$pdb->{name} = $name;
$pdb->{type} = "DATA";
$pdb->{creator} = "Hrvl";
$pdb->{appinfo} = pack("H*", $appinfo);
for my $spec (@records) {
    my ($id, $dirty, $category, $hex) = split /:/, $spec, 4;
    my $record = $pdb->append_Record;
    $record->{id} = $id;
    $record->{category} = $category;
    $record->{attributes} = $dirty ? { Dirty => 1, dirty => 1 } : {};
    $record->{data} = pack("H*", $hex);
}
$pdb->Write($file);
