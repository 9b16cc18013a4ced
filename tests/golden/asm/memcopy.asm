; memcopy.asm: copies CX bytes from DS:SI to ES:DI, words first.
; Assembled with the small model; callers save BX themselves.

        .MODEL  SMALL
        .CODE
        PUBLIC  _memcopy

BUFSIZE EQU     512
MASK    EQU     0FFh

_memcopy PROC   NEAR
        push    bp
        mov     bp, sp
        push    si
        push    di
        mov     si, [bp+4]          ; source
        mov     di, [bp+6]          ; destination
        mov     cx, [bp+8]          ; count in bytes
        cld
        shr     cx, 1               ; words first
        rep     movsw
        jnc     done                ; even count: finished
        movsb
done:
        pop     di
        pop     si
        mov     ax, 1010b
        xor     ax, 7Fh
        pop     bp
        ret
_memcopy ENDP

message DB      'Copy done', 13, 10, '$'
table   DW      1, 2, 3, 0ABCDh
        END
