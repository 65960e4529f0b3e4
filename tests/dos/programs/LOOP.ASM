; Writes LOOPING.TXT into the current folder, then loops for ever without asking DOS for anything.
org 100h
        mov ah, 3ch
        xor cx, cx
        mov dx, name
        int 21h
        jc forever
        mov bx, ax
        mov ah, 3eh
        int 21h
forever:
        jmp forever
name    db 'LOOPING.TXT', 0
