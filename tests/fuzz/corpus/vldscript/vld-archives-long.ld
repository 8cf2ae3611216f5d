SECTIONS { named : { a_member_with_a_long_name.o*(.text) } }
