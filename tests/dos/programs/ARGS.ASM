; Writes ARGS.TXT into the current folder: its command tail as DOS gave it, "|", and the current
; folder of the current drive as DOS names it. Ends with exit code 0 (1 when it cannot write).
org 100h
        mov ah, 3ch             ; create the file
        xor cx, cx
        mov dx, name
        int 21h
        jc failed
        mov bx, ax
        mov ah, 40h             ; the command tail: its length at 80h, its bytes from 81h
        xor ch, ch
        mov cl, [80h]
        mov dx, 81h
        int 21h
        mov ah, 40h
        mov cx, 1
        mov dx, bar
        int 21h
        mov ah, 47h             ; the current folder, without the drive and the first backslash
        xor dl, dl
        mov si, folder
        int 21h
        mov di, folder
        xor cx, cx
count:  cmp byte [di], 0
        je counted
        inc di
        inc cx
        jmp count
counted:
        mov ah, 40h
        mov dx, folder
        int 21h
        mov ah, 3eh
        int 21h
        mov ax, 4c00h
        int 21h
failed: mov ax, 4c01h
        int 21h
name    db 'ARGS.TXT', 0
bar     db '|'
folder  times 68 db 0
