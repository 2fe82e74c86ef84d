#!/usr/bin/perl
# Reads `tmux capture-pane -p -e` output and gives it back with the letters of
# the terminal's line-drawing set (between the shifts tmux marks them with) as
# the box lines they show. With --plain the colours go too, and each row ends
# where `capture-pane -p` ends it: the page as it looks, in plain text.
use strict;
use warnings;
binmode(STDIN);
binmode(STDOUT);

my $plain = @ARGV && $ARGV[0] eq '--plain';
# The VT100 letters of the single box lines, as UTF-8.
my %box = (
    'q' => "\xe2\x94\x80", 'x' => "\xe2\x94\x82", 'l' => "\xe2\x94\x8c", 'k' => "\xe2\x94\x90",
    'm' => "\xe2\x94\x94", 'j' => "\xe2\x94\x98", 't' => "\xe2\x94\x9c", 'u' => "\xe2\x94\xa4",
    'w' => "\xe2\x94\xac", 'v' => "\xe2\x94\xb4", 'n' => "\xe2\x94\xbc",
);
# The set carries on from row to row, as tmux writes it.
my $shifted = 0;
while (my $line = <STDIN>) {
    my $nl = $line =~ s/\n\z// ? "\n" : '';
    my $out = '';
    while ($line =~ /\G(?:(\e\[[0-9;:]*[A-Za-z])|(\x0e)|(\x0f)|(.))/gcs) {
        if (defined $1) { $out .= $1 unless $plain; }
        elsif (defined $2) { $shifted = 1; }
        elsif (defined $3) { $shifted = 0; }
        else { $out .= $shifted && exists $box{$4} ? $box{$4} : $4; }
    }
    $out =~ s/ +\z// if $plain;
    print $out, $nl;
}
