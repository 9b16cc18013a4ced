Attribute VB_Name = "Ledger"
' Ledger.bas: posting of journal lines to the general ledger.
' Amounts are kept in cents to avoid rounding drift.
Option Explicit

Private Const MAX_LINES As Integer = 500
Public Type JournalLine
    Account As String * 8
    Cents As Long
End Type

Private mLines(1 To MAX_LINES) As JournalLine
Private mCount As Integer

Public Function PostLine(ByVal account As String, ByVal amount As Double) As Boolean
    Dim cents As Long
    If mCount >= MAX_LINES Then
        MsgBox "The journal is full (" & MAX_LINES & " lines).", vbExclamation
        PostLine = False
        Exit Function
    End If
    cents = CLng(amount * 100#)
    mCount = mCount + 1
    mLines(mCount).Account = UCase$(account)
    mLines(mCount).Cents = cents
    PostLine = True
End Function

Public Sub Report()
    Dim i As Integer, total As Currency
    For i = 1 To mCount
        total = total + mLines(i).Cents / 100
        Debug.Print mLines(i).Account; Tab(12); Format$(mLines(i).Cents / 100, "0.00")
    Next i
    Rem A zero total means the journal balances.
    If total <> 0 Then Debug.Print "Out of balance by "; total; &HFF; 1.5E+3
End Sub
