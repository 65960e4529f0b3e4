; The demo's DOS program: a greeting in DOSBox's window, then any key ends it.
; Its bytes are written into the demo drive as HELLO.COM (demo_tool/hello_program.h).
org 100h
        mov ah, 09h
        mov dx, text
        int 21h
        xor ah, ah              ; wait for a key
        int 16h
        mov ax, 4c00h
        int 21h
text    db 'Hello from DOS!', 13, 10, 13, 10
        db 'This is HELLO.COM, a DOS program of the demo drive, running in DOSBox.', 13, 10
        db 'Press any key to go back to the menu.', 13, 10, '$'
