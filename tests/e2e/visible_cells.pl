#!/usr/bin/perl
# Reads `tmux capture-pane -p -e` output and prints what each cell shows, one
# cell a line: its character, and the colours and attributes as they look.
# A blank shows no foreground, so its foreground (and bold, and blink) is
# left out unless it is reversed; the rest is kept as tmux reports it.
use strict;
use warnings;
# Bytes in and out (perl-base alone, no encoding layers): a character is one
# whole UTF-8 sequence.
binmode(STDIN);
binmode(STDOUT);

my ($fg, $bg, %on) = ('d', 'd');
sub sgr {
    my @p = map { $_ eq '' ? 0 : $_ } split /;/, $_[0], -1;
    @p = (0) unless @p;
    while (defined(my $v = shift @p)) {
        if ($v == 0) { ($fg, $bg, %on) = ('d', 'd'); }
        elsif ($v >= 1 && $v <= 9) { $on{$v} = 1; }
        elsif ($v == 22) { delete @on{1, 2}; }
        elsif ($v >= 23 && $v <= 29) { delete $on{$v - 20}; }
        elsif ($v >= 30 && $v <= 37) { $fg = $v - 30; }
        elsif ($v >= 90 && $v <= 97) { $fg = $v - 90 + 8; }
        elsif ($v >= 40 && $v <= 47) { $bg = $v - 40; }
        elsif ($v >= 100 && $v <= 107) { $bg = $v - 100 + 8; }
        elsif ($v == 39) { $fg = 'd'; }
        elsif ($v == 49) { $bg = 'd'; }
        elsif ($v == 38 || $v == 48) {
            my $kind = shift @p // 0;
            my $c = $kind == 5 ? (shift @p // 0) : join(',', splice(@p, 0, 3));
            if ($v == 38) { $fg = $c } else { $bg = $c }
        }
    }
}

while (my $line = <STDIN>) {
    chomp $line;
    if ($line =~ /^====/) { print "$line\n"; next; }
    # A line of its own for each row keeps the diff readable.
    print "-- row\n";
    # Styles carry on from line to line, as tmux writes them.
    while ($line =~ /\G(?:\e\[([0-9;]*)m|\e\[[0-9;]*[A-Za-z]|([\x00-\x7f]|[\xc0-\xdf][\x80-\xbf]|[\xe0-\xef][\x80-\xbf]{2}|[\xf0-\xf7][\x80-\xbf]{3}|.))/gcs) {
        if (defined $1) { sgr($1); next; }
        next unless defined $2;
        my $ch = $2;
        my $flags = join('', sort keys %on);
        if ($ch eq ' ' && !$on{7}) {
            print "' ' bg=$bg\n";
        } else {
            print "'$ch' fg=$fg bg=$bg $flags\n";
        }
    }
}
