# Writes the descriptions a0.desc ... of N objects with K code sections each
# (4 octets, named .tK), a symbol lastI on the last section of object I, and
# s.ld, a script with one numbered output section per input section.
import sys

objects, per_object = int(sys.argv[1]), int(sys.argv[2])
with open('s.ld', 'w') as script:
    script.write('SECTIONS\n{\n')
    n = 0
    for i in range(objects):
        with open('a%d.desc' % i, 'w') as desc:
            for k in range(per_object):
                desc.write('section .t%d alloc code size=4\n' % k)
                script.write('  S%04x : { a%d.o*(.t%d) }\n' % (n, i, k))
                n += 1
            desc.write('symbol last%d global .t%d 0\n' % (i, per_object - 1))
    script.write('}\n')
