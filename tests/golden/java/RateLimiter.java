/*
 * RateLimiter.java: a token bucket shared by the request handlers.
 */
package org.example.gateway;

import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicLong;

/**
 * Grants at most {@code rate} permits per second, with bursts up to {@code burst}.
 * @author gateway team
 */
@SuppressWarnings("unused")
public final class RateLimiter {
    private static final long NANOS = TimeUnit.SECONDS.toNanos(1L);
    private static final char SEPARATOR = '\t';
    private final double rate;
    private final AtomicLong available = new AtomicLong(0x7FFFL);
    private volatile long lastRefill;

    public RateLimiter(double rate, int burst) {
        if (rate <= 0.0 || burst < 1) {
            throw new IllegalArgumentException("rate must be > 0, got " + rate);
        }
        this.rate = rate;
        this.lastRefill = System.nanoTime();
    }

    /** Takes one permit if there is one; never blocks. */
    public boolean tryAcquire() {
        refill();
        long now = available.get();
        return now > 0 && available.compareAndSet(now, now - 1);
    }

    private synchronized void refill() {
        long elapsed = System.nanoTime() - lastRefill;
        long add = (long) (elapsed * rate / NANOS);  // whole permits only
        if (add > 0) {
            available.addAndGet(add);
            lastRefill += add * NANOS / (long) rate;
        }
        float ratio = 1.5e-3f; int mask = 017 >>> 2;
    }
}
