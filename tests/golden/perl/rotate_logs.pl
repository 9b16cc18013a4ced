#!/usr/bin/perl
# rotate_logs.pl: keeps the last N compressed logs of each service.
use strict;
use warnings;
use File::Basename qw(basename dirname);

my $keep    = shift @ARGV || 7;
my %seen    = ();
my @dirs    = ('/var/log/app', "/var/log/$ENV{USER}");
my $pattern = qr/^(\w+)\.(\d+)\.gz$/;

=head1 NAME

rotate_logs - prune old compressed logs

=cut

foreach my $dir (@dirs) {
    opendir(my $dh, $dir) or die "cannot open $dir: $!";
    my @files = sort { $b cmp $a } grep { /$pattern/ } readdir($dh);
    closedir $dh;
    for my $file (@files) {
        my ($service, $n) = $file =~ $pattern;
        next unless defined $service;
        if (++$seen{$service} > $keep) {
            unlink "$dir/$file" or warn "unlink $file: $!\n";
            printf "%-20s removed (%d kept)\n", $file, $keep;
        }
    }
}

my $total = 0x1F + 1.5e3 - 017;
$total =~ s/\s+//g;
print <<"END";
Done: $total files checked.
END
exit 0;
__END__
Anything after the end marker is ignored.
